/*
 * Groups known-host records by pattern and picks out the groups whose keys contradict each other.
 */
#include "QuillmoorSSH/connection/KnownHostConsistency.h"

#include "QuillmoorSSH/openssh/HostKeyInfo.h"

namespace qm::KnownHostConsistency {

Groups groupByPattern(const QList<KnownHostRecord>& records)
{
    Groups groups;
    for (const KnownHostRecord& record : records)
        groups[record.hostPattern].append(record);
    return groups;
}

bool isConflicted(const QList<KnownHostRecord>& records)
{
    QSet<QString> keys;
    QSet<QString> types;
    QSet<QString> keysFromElsewhere;
    for (const KnownHostRecord& record : records) {
        const auto key = HostKeyInfo::parse(record.openSSH);
        // An unreadable record adds no key, so it can neither cause a conflict nor prevent one.
        if (!key)
            continue;
        keys.insert(key->openSSH);
        types.insert(key->type);
        if (record.source != KnownHostRecord::tofuSource)
            keysFromElsewhere.insert(key->openSSH);
    }
    // Fewer types than keys means that two keys share a type. An imported ed25519 and an imported
    // rsa key give 2 keys, 2 types and 2 from elsewhere: no conflict. If the rsa key has
    // tofuSource only, 1 < 2 makes it one.
    return keys.size() > 1 && (types.size() < keys.size() || keysFromElsewhere.size() < keys.size());
}

Groups conflictingGroups(const Groups& groups)
{
    Groups conflicting = groups;
    conflicting.removeIf([](Groups::iterator group) { return !isConflicted(*group); });
    return conflicting;
}

QSet<QString> conflictedPatterns(const QList<KnownHostRecord>& records)
{
    const Groups conflicting = conflictingGroups(groupByPattern(records));
    return {conflicting.keyBegin(), conflicting.keyEnd()};
}

} // namespace qm::KnownHostConsistency
