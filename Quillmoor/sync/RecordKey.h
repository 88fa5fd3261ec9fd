#pragma once

#include "Quillmoor/store/RecordFields.h"
#include "Quillmoor/store/RecordSet.h"

#include <QHash>

#include <optional>

namespace qm {

/// Calls `visit.template operator()<T>()` for every type of record that sync carries. Referenced kinds come first, so
/// that a record that arrives with its key or group finds it.
void forEachKind(auto&& visit)
{
    visit.template operator()<SSHKeyRef>();
    visit.template operator()<HostGroup>();
    visit.template operator()<Tag>();
    visit.template operator()<Host>();
    visit.template operator()<KnownHost>();
}

/// One record of any type, as sync names it.
struct RecordKey {
    RecordKind kind;
    QUuid id;

    bool operator==(const RecordKey&) const = default;

    /// The type's stored name and the id, as in "Host/…". The text is a file format.
    QString text() const;
    /// Nothing for a type that sync does not know, or a text without an id.
    static std::optional<RecordKey> parse(QStringView text);
};

inline size_t qHash(const RecordKey& key, size_t seed = 0)
{
    return qHash(RecordID{key.id}, seed ^ size_t(key.kind));
}

} // namespace qm
