#pragma once

#include "Quillmoor/store/Records.h"
#include "QuillmoorSSH/records/RecordFieldList.h"

namespace qm {

/// The stored form of a record type: its table's name, its `List` of fields, and `each`, which calls
/// `visit(name, field)` for every field of a record, the id first. The names are a file format.
template <typename Record>
struct RecordFields;

template <typename FieldList>
struct StoredFields {
    using List = FieldList;

    static void each(auto& record, auto&& visit)
    {
        eachField<List>(record, [&](const RecordField& field, auto& value) { visit(field.name, value); });
    }
};

template <>
struct RecordFields<Host> : StoredFields<HostFieldList> {
    static constexpr const char* name = "Host";
};

template <>
struct RecordFields<HostGroup> : StoredFields<GroupFieldList> {
    static constexpr const char* name = "HostGroup";
};

template <>
struct RecordFields<Tag> : StoredFields<TagFieldList> {
    static constexpr const char* name = "Tag";
};

template <>
struct RecordFields<SSHKeyRef> : StoredFields<KeyFieldList> {
    static constexpr const char* name = "SSHKeyRef";
};

template <>
struct RecordFields<KnownHost> : StoredFields<KnownHostFieldList> {
    static constexpr const char* name = "KnownHost";
};

} // namespace qm
