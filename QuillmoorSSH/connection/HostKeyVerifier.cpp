/*
 * Judges a presented host key against the records stored for its host. The records must already be
 * narrowed to one pattern, since nothing here looks at theirs.
 */
#include "QuillmoorSSH/connection/HostKeyVerifier.h"

#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorSSH/connection/KnownHostConsistency.h"

#include <algorithm>

namespace qm::HostKeyVerifier {

QString pattern(const QString& host, qint64 port)
{
    // " Example.org" with port 2222 gives "[example.org]:2222".
    const QString name = trimmedBlanks(host.toLower());
    return port == 22 ? name : '[' + name + "]:" + QString::number(port);
}

Decision decide(const HostKeyInfo& presented, const QList<KnownHostRecord>& records)
{
    if (records.isEmpty())
        return Decision::unknown;
    // Comes before the search, so contradictory records give conflict even when the presented key
    // is among them.
    if (KnownHostConsistency::isConflicted(records))
        return Decision::conflict;
    const auto isPresented = [&](const HostKeyInfo& key) { return key.openSSH == presented.openSSH; };
    return std::ranges::any_of(storedKeys(records), isPresented) ? Decision::trusted : Decision::mismatch;
}

QList<HostKeyInfo> storedKeys(const QList<KnownHostRecord>& records)
{
    QList<HostKeyInfo> keys;
    for (const KnownHostRecord& record : records) {
        if (const auto key = HostKeyInfo::parse(record.openSSH); key && !keys.contains(*key))
            keys.append(*key);
    }
    return keys;
}

} // namespace qm::HostKeyVerifier
