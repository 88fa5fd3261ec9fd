#pragma once

#include "QuillmoorPlatform/base/Date.h"
#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

// This header is heavy. Other headers include <nlohmann/json_fwd.hpp> and spell the type nlohmann::json.

/// With these, texts and ids (and lists of them) can be assigned to a JSON value as they are.
void to_json(nlohmann::json& value, const QString& text);
void to_json(nlohmann::json& value, const QUuid& id);

namespace qm {

using Json = nlohmann::json;

void to_json(Json& value, const Date& date);
void to_json(Json& value, const Secret& text);

/// A text is not JSON, or a value has not the shape that was asked for. The description never quotes the input.
class JsonError : public Error {
public:
    explicit JsonError(const QString& detail);
};

/// Strict reading and canonical writing. Every failure is a JsonError.
namespace json {

/// Reads one value that fills the whole text and nests at most 64 deep.
Json parse(QByteArrayView text);
/// Like parse(), showing each part of the value to `keep` as soon as it is read. A part for which it answers false is
/// left out, which spares a caller that takes the parts over the memory of the whole tree.
Json parse(QByteArrayView text, const Json::parser_callback_t& keep);
/// The same for a text that comes in pieces, so that it need not be held whole: `next` gives one after the other, and
/// an empty one at the end. A piece is read before the next one is asked for.
Json parse(const std::function<QByteArrayView()>& next, const Json::parser_callback_t& keep);

/// UTF-8 with ascending keys; without white space unless an indent is given.
QByteArray dump(const Json& value, int indent = -1);

/// Like dump(), for a value that holds secrets: its texts are wiped afterwards.
Secret dumpSecret(Json&& value);

/// Zeroes every text in the value.
void wipe(Json& value);

/// The value itself, after checking that it is an object or an array.
const Json& object(const Json& value);
const Json& array(const Json& value);

/// A required member of an object.
const Json& member(const Json& value, const char* key);

/// An optional member of an object: null when the key is missing or holds null.
const Json* find(const Json& value, const char* key);

namespace detail {

void read(const Json& value, bool& flag);
void read(const Json& value, qint64& integer);
void read(const Json& value, double& number);
void read(const Json& value, QString& text);
void read(const Json& value, Secret& text);
void read(const Json& value, QUuid& id);
void read(const Json& value, Date& date);

[[noreturn]] void throwOutOfRange();

} // namespace detail

/// The value as a bool, an integer that fits T, a double, QString, Secret, QUuid, Date, a QList of such, or any type
/// with a static `fromJson`. Nothing is converted, except that an integer serves as a double and a whole double as an
/// integer.
template <typename T>
T as(const Json& value)
{
    T result{};
    if constexpr (requires { T::fromJson(value); }) {
        result = T::fromJson(value);
    } else if constexpr (requires { detail::read(value, result); }) {
        detail::read(value, result);
    } else if constexpr (std::integral<T>) {
        const auto integer = as<qint64>(value);
        if (!std::in_range<T>(integer))
            detail::throwOutOfRange();
        result = static_cast<T>(integer);
    } else {
        for (const Json& element : array(value))
            result.append(as<typename T::value_type>(element));
    }
    return result;
}

/// A required member of an object, read as by as().
template <typename T>
T field(const Json& value, const char* key)
{
    return as<T>(member(value, key));
}

/// An optional member of an object. One of the wrong type is still an error.
template <typename T>
std::optional<T> optionalField(const Json& value, const char* key)
{
    if (const Json* found = find(value, key))
        return as<T>(*found);
    return std::nullopt;
}

/// Writes an optional member; without a value its key is left out.
template <typename T>
void setOptional(Json& value, const char* key, const std::optional<T>& content)
{
    if (content)
        value[key] = *content;
}

} // namespace json

} // namespace qm
