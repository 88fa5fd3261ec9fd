/*
 * Joins the stored host keys with the saved hosts and the conflict check into rows sorted by
 * pattern, once per construction. Searches then only filter these rows, so they keep that order; a
 * change in the store needs a new list.
 */
#include "Quillmoor/keyviews/KnownHostList.h"

#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/connection/KnownHostConsistency.h"

namespace qm {

KnownHostList::KnownHostList(const QList<KnownHost>& entries, const QList<Host>& hosts)
{
    // Several saved hosts may share one address and port, so a pattern maps to a list of names.
    QHash<QString, QStringList> hostNames;
    for (const Host& host : hosts)
        hostNames[HostKeyVerifier::pattern(host.address, host.port)].append(host.displayName());

    QList<KnownHostRecord> records;
    for (const KnownHost& entry : entries)
        records.append({entry.hostPattern, entry.publicKey, entry.source});
    const QSet<QString> conflicted = KnownHostConsistency::conflictedPatterns(records);
    m_conflicted = conflicted.values();
    m_conflicted.sort();

    for (const KnownHost& entry : entries)
        m_rows.append({entry, hostNames.value(entry.hostPattern), conflicted.contains(entry.hostPattern)});
    // The sort is stable, so entries with the same pattern keep the order in which they came.
    std::ranges::stable_sort(m_rows, std::cref(naturalOrder()),
                             [](const Row& row) -> const QString& { return row.entry.hostPattern; });
}

QList<KnownHostList::Row> KnownHostList::matching(const QString& searchText) const
{
    // A search of nothing but blanks becomes empty, and since every string contains the empty one,
    // all rows match.
    const QString query = trimmedBlanks(searchText);
    const auto holdsQuery = [&](const QString& text) { return text.contains(query, Qt::CaseInsensitive); };
    QList<Row> rows;
    for (const Row& row : m_rows) {
        if (holdsQuery(row.entry.hostPattern) || holdsQuery(row.entry.fingerprint) ||
            std::ranges::any_of(row.hostNames, holdsQuery))
            rows.append(row);
    }
    return rows;
}

} // namespace qm
