/*
 * Turns the content of an export into JSON and back. Both directions go through the fields()
 * overloads, which hand a visitor the export name and the value of a record's fields: FieldWriter
 * puts them into an object, FieldReader fills them from one. Encoding builds the whole tree and
 * then dumps it. Decoding fills the record lists from the parser's callback while json::parse() is
 * still running, and reads the other members from the tree afterwards. RecordLists::check() has to
 * come between the two, because it raises the error that the callback held back.
 */
#include "QuillmoorSSH/vault/VaultPayload.h"

#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/records/RecordFieldList.h"

#include <QScopeGuard>

#include <unordered_map>

namespace qm {
namespace {

// The writer and the reader walk the same fields, under their names in an export.

template <typename R, typename T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

template <typename List>
void exportedFields(auto& record, auto& visit)
{
    eachField<List>(record, [&](const RecordField& field, auto& value) { visit(field.exportName, value); });
}

// Is<> ignores const, so one overload takes both the const record of the writer and the mutable
// one of the reader.
void fields(Is<VaultGroup> auto& group, auto visit)
{
    exportedFields<GroupFieldList>(group, visit);
}

void fields(Is<VaultTag> auto& tag, auto visit)
{
    exportedFields<TagFieldList>(tag, visit);
}

void fields(Is<VaultHost> auto& host, auto visit)
{
    exportedFields<HostFieldList>(host, visit);
}

void fields(Is<VaultKey> auto& key, auto visit)
{
    exportedFields<KeyFieldList>(key, visit);
    // Visited by hand after the listed fields. Being optional, it goes through the visitors'
    // overloads for std::optional.
    visit("material", key.material);
}

void fields(Is<VaultKnownHost> auto& knownHost, auto visit)
{
    exportedFields<KnownHostFieldList>(knownHost, visit);
}

struct FieldWriter {
    Json& object;

    void operator()(const char* key, const auto& value) const { object[key] = value; }
    void operator()(const char* key, const PrivateKeyMaterial& material) const { object[key] = material.toJson(); }

    template <typename T>
    void operator()(const char* key, const std::optional<T>& value) const
    {
        // Without a value the member is left out, not written as null. A value goes back through
        // operator(), so that key material still reaches its own toJson() overload.
        if (value)
            (*this)(key, *value);
    }
};

/// Keeps one copy of the short texts that many records repeat, such as a user, a device or the raw value of a
/// setting: a large catalogue would otherwise hold each of them hundreds of thousands of times. The first texts met
/// are kept, up to a bound, so that a file of distinct names costs no more than that.
class SharedTexts {
public:
    QString take(const std::string& text)
    {
        // The limit counts bytes of UTF-8, not characters: 21 umlauts make 42 bytes and go past
        // the table.
        if (text.size() > longest)
            return QString::fromStdString(text);
        if (const auto known = m_texts.find(text); known != m_texts.end())
            return known->second;
        // QString shares its data implicitly, so the copy in the table and those handed out use
        // one buffer.
        QString copy = QString::fromStdString(text);
        // With 4096 texts held, a new one is still converted but no longer stored; the known ones
        // go on being shared.
        if (m_texts.size() < most)
            m_texts.emplace(text, copy);
        return copy;
    }

private:
    static constexpr std::size_t longest = 40;
    static constexpr std::size_t most = 4096;

    std::unordered_map<std::string, QString> m_texts;
};

struct FieldReader {
    const Json& object;
    SharedTexts& texts;

    template <typename T>
    void operator()(const char* key, T& value) const
    {
        value = json::field<T>(object, key);
    }

    // Being no template, this overload is preferred to the general one for a QString, which is how
    // required texts reach the shared table.
    void operator()(const char* key, QString& value) const
    {
        const Json& text = json::member(object, key);
        // Checked first because get_ref() would throw the library's own type error, while take()
        // catches only JsonError.
        if (!text.is_string())
            throw JsonError(Tr::tr("Wert hat den falschen Typ"));
        value = texts.take(text.get_ref<const std::string&>());
    }

    template <typename T>
    void operator()(const char* key, std::optional<T>& value) const
    {
        value = json::optionalField<T>(object, key);
    }
};

template <typename Record>
Json recordsToJson(const QList<Record>& records)
{
    Json array = Json::array();
    // emplace_back() gives a null value, which becomes an object with the first field written. The
    // writer's reference to it lasts for this one record, before the array grows again.
    for (const Record& record : records)
        fields(record, FieldWriter{array.emplace_back()});
    return array;
}

/// Takes the records of the payload's lists over while the text is parsed, one at a time, and leaves them out of the
/// tree: a large export would take several times its size as a tree of JSON values.
class RecordLists {
public:
    explicit RecordLists(VaultPayload& payload) : m_payload(payload) {}

    // Depth counts the enclosing levels. In {"hosts":[{...}]} the key and the array's start and
    // end come at depth 1, and each record's closing brace at depth 2. Returning false drops the
    // value from the tree.
    bool take(int depth, Json::parse_event_t event, Json& parsed)
    {
        using Event = Json::parse_event_t;
        // After the first bad record nothing more is collected; the error waits for check().
        if (m_failure)
            return false;
        if (depth == 1 && event == Event::key) {
            m_key = parsed.get<std::string>();
            // Cleared at each top-level key, because the entries of "settings" also close objects
            // at depth 2 and have to stay in the tree.
            m_append = nullptr;
        } else if (depth == 1 && event == Event::array_start) {
            startList();
        } else if (depth == 1 && event == Event::array_end) {
            m_append = nullptr;
        } else if (depth == 2 && event == Event::object_end && m_append) {
            // The record is dropped from the tree right after this, and that of a key may hold
            // private material. The guard wipes it whether or not reading it succeeds.
            const QScopeGuard wipe([&] { json::wipe(parsed); });
            try {
                m_append(parsed);
            } catch (const JsonError&) {
                m_failure = std::current_exception();
            }
            return false;
        }
        return true;
    }

    /// The lists are left empty in the tree; anything else there is not a record.
    void check(const Json& object) const
    {
        // Has to come first: after a failure take() turned everything away, so the tree is
        // incomplete and its members say nothing about the cause.
        if (m_failure)
            std::rethrow_exception(m_failure);
        // An element that is no object, as in "hosts":[7], never reaches m_append and is still in
        // its array here.
        for (const char* name : names) {
            if (!json::array(json::member(object, name)).empty())
                throw JsonError(Tr::tr("Wert hat den falschen Typ"));
        }
    }

private:
    // startList() refers to these by position, so the order has to match its branches.
    static constexpr std::array names{"groups", "tags", "hosts", "keys", "knownHosts"};

    template <typename Record>
    void collectInto(QList<Record>& records)
    {
        // Of a key that appears twice the last one counts, as in the tree.
        records.clear();
        // Holds a reference to the list inside the payload, which therefore has to stay in place
        // while the text is parsed. If a field throws, a half-filled record remains in the list,
        // but check() then throws and the payload is given up.
        m_append = [this, &records](const Json& object) {
            fields(records.emplace_back(), FieldReader{object, m_texts});
        };
    }

    // An array under another name, such as "contents", leaves m_append empty and so stays in the
    // tree.
    void startList()
    {
        if (m_key == names[0])
            collectInto(m_payload.groups);
        else if (m_key == names[1])
            collectInto(m_payload.tags);
        else if (m_key == names[2])
            collectInto(m_payload.hosts);
        else if (m_key == names[3])
            collectInto(m_payload.keys);
        else if (m_key == names[4])
            collectInto(m_payload.knownHosts);
    }

    VaultPayload& m_payload;
    std::string m_key;
    std::function<void(const Json&)> m_append;
    SharedTexts m_texts;
    std::exception_ptr m_failure;
};

/// The names of the alternatives of VaultSetting. A setting is written as {"bool":{"_0":true}}.
constexpr std::array settingCases{"bool", "int", "double", "string", "strings"};

Json settingsToJson(const QMap<QString, VaultSetting>& settings)
{
    Json object = Json::object();
    for (const auto& [key, setting] : settings.asKeyValueRange()) {
        // The variant's index picks the name: a QStringList is alternative 4 and goes under
        // "strings". The names and the alternatives have to keep the same order.
        Json& slot = object[key.toStdString()][settingCases[setting.index()]]["_0"];
        std::visit([&](const auto& value) { slot = value; }, setting);
    }
    return object;
}

template <std::size_t... index>
VaultSetting settingFromJson(const Json& object, std::index_sequence<index...>)
{
    // Gathers a value for each known case that is present. Both {} with none and an object with
    // "bool" and "int" together are refused, since neither settles the type.
    QList<VaultSetting> values;
    const auto read = [&]<typename T>(const char* name, std::type_identity<T>) {
        if (json::object(object).contains(name))
            values.append(json::field<T>(object[name], "_0"));
    };
    (read(settingCases[index], std::type_identity<std::variant_alternative_t<index, VaultSetting>>()), ...);
    if (values.size() != 1)
        throw JsonError(Tr::tr("Einstellung ohne eindeutigen Typ"));
    return values.first();
}

QMap<QString, VaultSetting> settingsFromJson(const Json& object)
{
    QMap<QString, VaultSetting> settings;
    for (const auto& [key, value] : json::object(object).items())
        settings[QString::fromStdString(key)] = settingFromJson(value, std::make_index_sequence<settingCases.size()>());
    return settings;
}

Json passwordsToJson(const QMap<QUuid, Secret>& passwords)
{
    Json object = Json::object();
    for (const auto& [host, password] : passwords.asKeyValueRange())
        object[uuidString(host).toStdString()] = password;
    return object;
}

QMap<QUuid, Secret> passwordsFromJson(const Json& object)
{
    QMap<QUuid, Secret> passwords;
    // The key is wrapped in a Json again so that an id here is converted just like one that stands
    // as a value.
    for (const auto& [host, password] : json::object(object).items())
        passwords[json::as<QUuid>(Json(host))] = json::as<Secret>(password);
    return passwords;
}

} // namespace

Secret VaultPayload::encode() const
{
    // The library keeps an object's keys sorted, so the order of these assignments does not show
    // in the text.
    Json object;
    object["format"] = format;
    object["exportedAt"] = exportedAt;
    object["device"] = device;
    object["contents"] = contentsToJson(contents);
    object["groups"] = recordsToJson(groups);
    object["tags"] = recordsToJson(tags);
    object["hosts"] = recordsToJson(hosts);
    object["keys"] = recordsToJson(keys);
    object["knownHosts"] = recordsToJson(knownHosts);
    object["settings"] = settingsToJson(settings);
    object["passwords"] = passwordsToJson(passwords);
    // The tree holds passwords and private keys in plain form, and is moved along so that no
    // second one arises here.
    return json::dumpSecret(std::move(object));
}

VaultPayload VaultPayload::decode(QByteArrayView text)
{
    // A whole text is a text of one piece: the first call gives it, and each later one an empty
    // view.
    return decode([text, isRead = false]() mutable { return std::exchange(isRead, true) ? QByteArrayView() : text; });
}

VaultPayload VaultPayload::decode(const std::function<QByteArrayView()>& next)
{
    VaultPayload payload;
    RecordLists lists(payload);
    Json object = json::parse(
        next, [&](int depth, Json::parse_event_t event, Json& parsed) { return lists.take(depth, event, parsed); });
    // The remaining tree still holds the passwords. The guard stands before the first step that
    // can throw, so a failed decode wipes them too.
    const QScopeGuard wipe([&] { json::wipe(object); });
    lists.check(object);
    payload.format = json::field<qint64>(object, "format");
    payload.exportedAt = json::field<Date>(object, "exportedAt");
    payload.device = json::field<QString>(object, "device");
    payload.contents = contentsFromJson(json::member(object, "contents"));
    payload.settings = settingsFromJson(json::member(object, "settings"));
    payload.passwords = passwordsFromJson(json::member(object, "passwords"));
    return payload;
}

Json contentsToJson(const VaultContents& contents)
{
    // Starts as an array because a default Json is null: an empty set has to become [].
    Json array = Json::array();
    for (const VaultContent content : contents)
        array.emplace_back(rawValue(content));
    return array;
}

VaultContents contentsFromJson(const Json& value)
{
    VaultContents contents;
    for (const QString& raw : json::as<QStringList>(value)) {
        // A kind that is not known fails the whole decode instead of being skipped.
        const std::optional<VaultContent> content = parseVaultContent(raw);
        if (!content)
            throw JsonError(Tr::tr("unbekannter Inhalt"));
        contents.insert(*content);
    }
    return contents;
}

} // namespace qm
