#include "Quillmoor/store/RecordSet.h"

namespace qm {

namespace {

template <typename T>
bool dropIfMissing(std::optional<QUuid>& reference, const RecordTable<T>& targets)
{
    if (!reference || targets.find(*reference))
        return false;
    reference.reset();
    return true;
}

bool dropMissingAndRepeated(QList<QUuid>& references, const RecordTable<Tag>& tags)
{
    QList<QUuid> kept;
    for (const QUuid& id : std::as_const(references)) {
        if (tags.find(id) && !kept.contains(id))
            kept.append(id);
    }
    return std::exchange(references, kept) != kept;
}

} // namespace

void RecordSet::nullify()
{
    for (const auto hosts = table<Host>().rows(); Host host : hosts) {
        bool changed = dropIfMissing(host.keyID, table<SSHKeyRef>());
        changed |= dropIfMissing(host.groupID, table<HostGroup>());
        changed |= dropMissingAndRepeated(host.tagIDs, table<Tag>());
        if (changed)
            table<Host>().put(std::move(host));
    }
    for (const auto groups = table<HostGroup>().rows(); HostGroup group : groups) {
        if (dropIfMissing(group.keyID, table<SSHKeyRef>()))
            table<HostGroup>().put(std::move(group));
    }
}

QList<RecordChange> RecordSet::changesSince(const RecordSet& earlier) const
{
    QList<RecordChange> changes;
    forEachTable([&]<typename T>(const RecordTable<T>& now) {
        const RecordTable<T>& before = earlier.table<T>();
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

} // namespace qm
