/*
 * Clears references that lead nowhere and works out which records differ between two states. Both
 * jobs exist as a walk over whole tables and as a quicker one over the ids touched since
 * forgetTouched(). Clearing goes through RecordTable::put, so a cleared record becomes touched
 * too; nullifyTouched() therefore has to run before touchedChanges() for its changes to be told.
 * Afterwards forgetTouched() makes the new state the baseline, or rollBack() returns to the old
 * one.
 */
#include "Quillmoor/store/RecordSet.h"

#include <algorithm>

namespace qm {

namespace {

template <typename T>
bool isMissing(const std::optional<QUuid>& reference, const RecordTable<T>& targets)
{
    return reference && !targets.find(*reference);
}

bool hasMissingOrRepeated(const QList<QUuid>& references, const RecordTable<Tag>& tags)
{
    // Each id is compared only with those before it, so the first of several equal ones is no
    // repeat: in [a, b, a] the third is found in [a, b].
    for (qsizetype at = 0; at < references.size(); ++at) {
        if (!tags.find(references[at]) || references.first(at).contains(references[at]))
            return true;
    }
    return false;
}

QList<QUuid> withoutMissingAndRepeated(const QList<QUuid>& references, const RecordTable<Tag>& tags)
{
    QList<QUuid> kept;
    for (const QUuid& id : references) {
        if (tags.find(id) && !kept.contains(id))
            kept.append(id);
    }
    return kept;
}

/// The records that the changes of a table are about, in the order of the full comparison: those that are there in
/// the order of the rows, then the removed ones in their former order.
template <typename T>
void appendTouchedChanges(QList<RecordChange>& changes, const RecordTable<T>& table)
{
    std::vector<std::pair<qsizetype, QUuid>> present, removed;
    for (const RecordID& key : table.touched()) {
        if (const qsizetype row = table.rowOf(key.id); row >= 0) {
            // A record that was written but equals its earlier state is left out. So is one that
            // was added and removed again: it has neither a row now nor an earlier one.
            if (const T* old = table.earlier(key.id); !old || *old != table.rows().at(row))
                present.emplace_back(row, key.id);
        } else if (const qsizetype row = table.earlierRowOf(key.id); row >= 0) {
            removed.emplace_back(row, key.id);
        }
    }
    std::ranges::sort(present, {}, &std::pair<qsizetype, QUuid>::first);
    std::ranges::sort(removed, {}, &std::pair<qsizetype, QUuid>::first);
    for (const auto& [row, id] : present)
        changes.append({T::kind, id, false});
    for (const auto& [row, id] : removed)
        changes.append({T::kind, id, true});
}

} // namespace

bool RecordSet::hasStaleReference(const Host& host) const
{
    return isMissing(host.keyID, table<SSHKeyRef>()) || isMissing(host.groupID, table<HostGroup>()) ||
           hasMissingOrRepeated(host.tagIDs, table<Tag>());
}

bool RecordSet::hasStaleReference(const HostGroup& group) const
{
    return isMissing(group.keyID, table<SSHKeyRef>());
}

void RecordSet::dropStaleReferences(Host host)
{
    if (isMissing(host.keyID, table<SSHKeyRef>()))
        host.keyID.reset();
    if (isMissing(host.groupID, table<HostGroup>()))
        host.groupID.reset();
    host.tagIDs = withoutMissingAndRepeated(host.tagIDs, table<Tag>());
    table<Host>().put(std::move(host));
}

void RecordSet::dropStaleReferences(HostGroup group)
{
    // The key is a group's only reference, and the callers have already found it missing.
    group.keyID.reset();
    table<HostGroup>().put(std::move(group));
}

void RecordSet::nullify()
{
    // Walks a copy that shares the rows, and copies only the records that it changes.
    forEachTable([&]<typename T>(const RecordTable<T>&) {
        if constexpr (std::is_same_v<T, Host> || std::is_same_v<T, HostGroup>) {
            for (const auto records = table<T>().rows(); const T& record : records) {
                if (hasStaleReference(record))
                    dropStaleReferences(record);
            }
        }
    });
}

void RecordSet::nullifyTouched()
{
    // Records that were not written themselves may refer to a removed key, group or tag, so all
    // hosts and groups are walked. No record refers to a host or known host.
    if (table<SSHKeyRef>().hasRemoved() || table<HostGroup>().hasRemoved() || table<Tag>().hasRemoved()) {
        nullify();
        return;
    }
    forEachTable([&]<typename T>(const RecordTable<T>&) {
        if constexpr (std::is_same_v<T, Host> || std::is_same_v<T, HostGroup>) {
            // put() adds to the touched ids, so the loop walks a copy of them. A touched host may
            // have been removed since, hence the test for null.
            for (const QSet<RecordID> touched = table<T>().touched(); const RecordID& key : touched) {
                if (const T* record = table<T>().find(key.id); record && hasStaleReference(*record))
                    dropStaleReferences(*record);
            }
        }
    });
}

QList<RecordChange> RecordSet::changesSince(const RecordSet& earlier) const
{
    QList<RecordChange> changes;
    forEachTable([&]<typename T>(const RecordTable<T>& now) {
        const RecordTable<T>& before = earlier.table<T>();
        // Tables that still share their rows cannot differ, so an unchanged one costs no walk. The
        // return ends only this table's turn.
        if (now.rows().isSharedWith(before.rows()))
            return;
        for (const T& record : now.rows()) {
            if (const T* old = before.find(record.id); !old || *old != record)
                changes.append({T::kind, record.id, false});
        }
        for (const T& record : before.rows()) {
            if (!now.find(record.id))
                changes.append({T::kind, record.id, true});
        }
    });
    return changes;
}

QList<RecordChange> RecordSet::touchedChanges() const
{
    QList<RecordChange> changes;
    forEachTable([&](const auto& table) { appendTouchedChanges(changes, table); });
    return changes;
}

void RecordSet::forgetTouched()
{
    forEachTable([](auto& table) { table.forgetTouched(); });
}

// Each table also forgets its touched ids here, so the restored state is at once the baseline for
// the next writes.
void RecordSet::rollBack()
{
    forEachTable([](auto& table) { table.rollBack(); });
}

} // namespace qm
