#pragma once

#include "Quillmoor/store/RecordFields.h"
#include "QuillmoorPlatform/base/Json.h"

// The fields of a record as the cloud folder's files carry them. The names are a file format.

namespace qm::recordJson {

template <typename T>
struct IsOptional : std::false_type {
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
};

template <typename T>
Json encode(const T& record)
{
    Json fields = Json::object();
    RecordFields<T>::each(record, [&](const char* name, const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value) {
            fields[name] = field ? Json(*field) : Json(nullptr);
        } else if constexpr (std::is_same_v<Field, QList<QUuid>>) {
            Json& ids = fields[name] = Json::array();
            for (const QUuid& id : field)
                ids.push_back(id);
        } else {
            fields[name] = field;
        }
    });
    return fields;
}

/// Throws JsonError for fields that are not those of a record of this type.
template <typename T>
T decode(const Json& fields)
{
    T record;
    RecordFields<T>::each(record, [&](const char* name, auto& field) {
        using Field = std::decay_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value)
            field = json::optionalField<typename Field::value_type>(fields, name);
        else
            field = json::field<Field>(fields, name);
    });
    return record;
}

} // namespace qm::recordJson
