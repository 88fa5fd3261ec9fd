#pragma once

#include "Quillmoor/store/ModelContext.h"

#include <QCoroTask>

namespace qm {

/// How many records a merge has removed.
struct DedupeReport {
    int keys = 0;
    int tags = 0;
    int groups = 0;
    int hosts = 0;
    int knownHosts = 0;

    int total() const { return keys + tags + groups + hosts + knownHosts; }
    QString description() const;

    bool operator==(const DedupeReport&) const = default;
};

/// The merge of records that two devices have each created for the same thing. Main thread only.
namespace StoreDedupe {

/// Merges every duplicate into the oldest of its kind, in one save. Throws StoreError.
///
/// No secret is lost: it is copied to the survivor before the save and deleted after it, both off the main thread. A
/// duplicate whose secret cannot be copied stays until a later run.
QCoro::Task<DedupeReport> run(ModelContext& context);

/// The id of the record that this one was merged into while the program ran, or else the id itself.
QUuid resolveMergedID(const QUuid& id);

/// The record that an id from earlier stands for now; nothing when it was deleted.
template <typename T>
std::optional<T> current(const ModelContext& context, const std::optional<QUuid>& id)
{
    const std::optional<T> record = context.get<T>(id);
    return record || !id ? record : context.get<T>(resolveMergedID(*id));
}

template <typename T>
std::optional<QUuid> currentID(const ModelContext& context, const std::optional<QUuid>& id)
{
    const std::optional<T> record = current<T>(context, id);
    return record ? std::optional(record->id) : std::nullopt;
}

} // namespace StoreDedupe

} // namespace qm
