/*
 * Turns the text of a known_hosts file into entries and finds the keys that belong to a host.
 * Parsing passes over the lines twice: the first pass collects the fingerprints of revoked keys,
 * the second builds the entries, so a revocation also hits a key that stands above it. A lookup
 * gathers positions in the entry list, from plain names through a hash table and from hashed names
 * in one batch through HashedNameSearch. Both kinds are then put in order together and turned into
 * key lines.
 */
#include "QuillmoorSSH/openssh/KnownHostsFile.h"

#include "QuillmoorSSH/openssh/HashedNameSearch.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/Wildcard.h"

#include <QSet>

#include <algorithm>
#include <string_view>
#include <vector>

namespace qm {
namespace {

constexpr qsizetype sha1Size = 20;

/// The key that follows the host field, which is the first of these.
std::optional<HostKeyInfo> keyOf(const QStringList& fields)
{
    // Takes the type and the base64 key only, so a comment at the end of the line plays no part.
    return HostKeyInfo::parse(fields.mid(1, 2).join(' '));
}

std::optional<KnownHostsFile::HashedName> readHashedName(const QString& field)
{
    const QList<QByteArray> parts = field.toLatin1().split('|');
    // A field such as "|1|salt|hash" splits into four parts, of which the first is empty.
    if (parts.size() != 4 || parts[1] != "1")
        return std::nullopt;
    const KnownHostsFile::HashedName name{QByteArray::fromBase64(parts[2]), QByteArray::fromBase64(parts[3])};
    // QByteArray::fromBase64 skips characters that it cannot read, so the length has to show
    // whether a whole SHA-1 hash came out.
    return name.hash.size() == sha1Size ? std::optional(name) : std::nullopt;
}

std::optional<KnownHostsFile::Entry> readEntry(const QStringList& fields, const QSet<QString>& revokedFingerprints)
{
    const std::optional<HostKeyInfo> key = keyOf(fields);
    // Taking the first field needs a list that is not empty; parse drops blank lines before it
    // calls this.
    if (fields.first().startsWith('@') || !key || revokedFingerprints.contains(key->fingerprint))
        return std::nullopt;

    KnownHostsFile::Entry entry{.keyLine = key->openSSH};
    const QStringList patterns = fields.first().toLower().split(',');
    // Splits the field as it was written, not the lower-case list, because the base64 in a hashed
    // name depends on letter case.
    for (const QString& pattern : fields.first().split(',')) {
        if (pattern.startsWith('|')) {
            if (const auto hashed = readHashedName(pattern))
                entry.hashedNames.append(*hashed);
        } else if (isConcreteHost(pattern) && matchesHostPatterns(patterns, pattern.toLower())) {
            entry.names.append(pattern.toLower());
        }
    }
    if (entry.names.isEmpty() && entry.hashedNames.isEmpty())
        return std::nullopt;
    return entry;
}

std::string_view view(const QByteArray& bytes)
{
    // Only borrows the bytes, so the array must stay alive and unchanged while the view is in use.
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

KnownHostsFile KnownHostsFile::parse(const QString& text)
{
    QList<QStringList> lines;
    QSet<QString> revokedFingerprints;
    for (const QString& line : text.split('\n')) {
        const QStringList fields = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields.first().startsWith('#'))
            continue;
        lines.append(fields);
        // Leaving out the marker puts the host field first again, as keyOf expects. The line
        // itself stays in the list and is counted as skipped in the second pass.
        if (const auto key = fields.first() == "@revoked" ? keyOf(fields.mid(1)) : std::nullopt)
            revokedFingerprints.insert(key->fingerprint);
    }

    KnownHostsFile file;
    for (const QStringList& fields : std::as_const(lines)) {
        if (const std::optional<Entry> entry = readEntry(fields, revokedFingerprints))
            file.entries.append(*entry);
        else
            ++file.skippedLines;
    }
    return file;
}

QStringList KnownHostsFile::keyLines(const QString& pattern) const
{
    return keyLines(QStringList{pattern}).value(pattern);
}

QHash<QString, QStringList> KnownHostsFile::keyLines(const QStringList& patterns, HashedNameSearch* search) const
{
    // The positions of the entries that name each pattern.
    QHash<QString, QList<qsizetype>> naming;
    // Gives each pattern a place even if nothing names it, so the result holds an empty list for
    // it.
    for (const QString& pattern : patterns)
        naming.insert(pattern, {});
    std::vector<HashedNameSearch::Name> hidden;
    for (qsizetype position = 0; position < entries.size(); ++position) {
        for (const QString& name : entries.at(position).names) {
            if (const auto found = naming.find(name); found != naming.end())
                found->append(position);
        }
        for (const HashedName& name : entries.at(position).hashedNames)
            hidden.push_back({view(name.salt), view(name.hash), position});
    }
    QByteArrayList wanted;
    for (auto found = naming.cbegin(); found != naming.cend(); ++found)
        wanted.append(found.key().toUtf8());
    HashedNameSearch ownSearch;
    const std::vector<std::vector<qsizetype>> hiding = (search ? *search : ownSearch).run(std::move(hidden), wanted);
    for (qsizetype index = 0; index < wanted.size(); ++index)
        naming[QString::fromUtf8(wanted[index])] += QList<qsizetype>(hiding[index].begin(), hiding[index].end());

    QHash<QString, QStringList> lines;
    for (auto found = naming.begin(); found != naming.end(); ++found) {
        // An entry can be found twice, by a plain and by a hashed name. Positions 4, 1, 4 become
        // 1, 4: unique needs the sorting, which also restores the order of the file.
        std::ranges::sort(*found);
        const auto repeated = std::ranges::unique(*found);
        found->erase(repeated.begin(), repeated.end());
        QStringList& keys = lines[found.key()];
        for (const qsizetype position : std::as_const(*found))
            keys.append(entries.at(position).keyLine);
    }
    return lines;
}

QList<KnownHostRecord> KnownHostsFile::records() const
{
    QList<KnownHostRecord> records;
    QSet<std::pair<QString, QString>> seen;
    for (const Entry& entry : entries) {
        for (const QString& name : entry.names) {
            // Name and key count together: a host with two keys gets two records.
            if (seen.contains({name, entry.keyLine}))
                continue;
            seen.insert({name, entry.keyLine});
            records.append({name, entry.keyLine, KnownHostRecord::tofuSource});
        }
    }
    return records;
}

} // namespace qm
