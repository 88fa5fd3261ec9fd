#pragma once

#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

/// The host or group was deleted, in another window or by sync, while the user was working on it.
class RecordGone : public Error {
public:
    explicit RecordGone(RecordKind kind)
        : Error(kind == RecordKind::host ? Tr::tr("Host wurde gelöscht.") : Tr::tr("Gruppe wurde gelöscht."))
    {
    }
};

/// The record that the id stands for now. Throws RecordGone.
template <typename T>
T stillThere(const ModelContext& context, const QUuid& id)
{
    if (const std::optional<T> record = StoreDedupe::current<T>(context, id))
        return *record;
    throw RecordGone(T::kind);
}

} // namespace qm
