#include "Quillmoor/sync/RecordMirror.h"

#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/store/RecordFields.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QDir>

namespace qm {

namespace {

constexpr auto fileKind = "records";

/// Referenced kinds come first, so that a record that arrives with its key or group finds it.
void forEachKind(auto&& visit)
{
    visit.template operator()<SSHKeyRef>();
    visit.template operator()<HostGroup>();
    visit.template operator()<Tag>();
    visit.template operator()<Host>();
    visit.template operator()<KnownHost>();
}

template <typename T>
QString entryKey(const QUuid& id)
{
    return QLatin1String(RecordFields<T>::name) + '/' + uuidString(id);
}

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

} // namespace

RecordMirror::RecordMirror(ModelContext& context, const QString& dataFolder)
    : m_context(context),
      m_folder(dataFolder),
      m_statePath(QDir(dataFolder).filePath("sync-records.json"))
{
    if (!QFile::exists(m_statePath))
        return;
    const Json state = json::parse(readRegularFile(m_statePath));
    for (const auto& [key, entry] : json::object(json::member(state, "records")).items()) {
        const Json* fields = json::find(entry, "fields");
        m_entries.insert(QString::fromStdString(key),
                         {ChangeStamp::read(entry), fields ? std::optional(json::object(*fields)) : std::nullopt});
    }
}

bool RecordMirror::noteLocalChanges()
{
    const QUuid device = m_folder.deviceID();
    bool changed = false;
    QSet<QString> present;
    forEachKind([&]<typename T>() {
        for (const T& record : m_context.all<T>()) {
            const QString key = entryKey<T>(record.id);
            present.insert(key);
            Json fields = encode(record);
            const auto seen = m_entries.constFind(key);
            if (seen != m_entries.cend() && seen->fields == fields)
                continue;
            const auto previous = seen != m_entries.cend() ? std::optional(seen->stamp) : std::nullopt;
            m_entries.insert(key, {ChangeStamp::next(previous, device), std::move(fields)});
            changed = true;
        }
    });
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->fields && !present.contains(entry.key())) {
            *entry = {ChangeStamp::next(entry->stamp, device), std::nullopt};
            changed = true;
        }
    }
    return changed;
}

QByteArray RecordMirror::serialized() const
{
    Json records = Json::object();
    for (const auto& [key, entry] : m_entries.asKeyValueRange()) {
        Json& stored = records[key.toStdString()] = Json::object();
        entry.stamp.write(stored);
        if (entry.fields)
            stored["fields"] = *entry.fields;
    }
    return json::dump(Json{{"device", m_folder.deviceID()}, {"records", std::move(records)}});
}

void RecordMirror::saveState() const
{
    writeAtomically(m_statePath, serialized());
}

void RecordMirror::exportChanges()
{
    if (noteLocalChanges())
        saveState();
    if (m_folder.problem())
        return;
    const QByteArray contents = serialized();
    if (m_folder.readOwn(fileKind) != contents)
        m_folder.writeOwn(fileKind, contents);
}

QMap<QString, RecordMirror::Entry> RecordMirror::readIncoming() const
{
    QMap<QString, Entry> latest;
    for (const QByteArray& contents : m_folder.readOthers(fileKind)) {
        Json file;
        try {
            file = json::parse(contents);
            json::object(json::member(file, "records"));
        } catch (const JsonError&) {
            // Half written, or from a newer version: it is read again next time.
            continue;
        }
        for (const auto& [key, entry] : file["records"].items()) {
            try {
                const Json* fields = json::find(entry, "fields");
                Entry incoming{ChangeStamp::read(entry), fields ? std::optional(json::object(*fields)) : std::nullopt};
                const QString name = QString::fromStdString(key);
                if (const auto known = latest.constFind(name);
                    known == latest.cend() || incoming.stamp.isLaterThan(known->stamp))
                    latest.insert(name, incoming);
            } catch (const JsonError&) {
            }
        }
    }
    return latest;
}

bool RecordMirror::importChanges()
{
    if (m_folder.problem())
        return false;
    bool changed = false;
    const bool noted = noteLocalChanges();
    const QMap<QString, Entry> incoming = readIncoming();
    QMap<QString, Entry> taken;
    m_context.transaction([&] {
        forEachKind([&]<typename T>() {
            const QString prefix = QLatin1String(RecordFields<T>::name) + '/';
            for (auto entry = incoming.lowerBound(prefix); entry != incoming.cend() && entry.key().startsWith(prefix);
                 ++entry) {
                const auto seen = m_entries.constFind(entry.key());
                if (seen != m_entries.cend() && !entry->stamp.isLaterThan(seen->stamp))
                    continue;
                const QUuid id = QUuid::fromString(entry.key().sliced(prefix.size()));
                if (!entry->fields) {
                    changed |= m_context.get<T>(id).has_value();
                    m_context.remove<T>(id);
                } else {
                    T record;
                    try {
                        record = decode<T>(*entry->fields);
                    } catch (const JsonError&) {
                        continue;
                    }
                    if (record.id != id)
                        continue;
                    changed |= m_context.get<T>(id) != record;
                    m_context.insert(record);
                }
                taken.insert(entry.key(), *entry);
            }
        });
    });
    for (const auto& [key, entry] : taken.asKeyValueRange())
        m_entries.insert(key, entry);
    // A reference to a record that is gone was cleared on the way in, which is a change of its own.
    noteLocalChanges();
    if (noted || !taken.isEmpty())
        saveState();
    return changed;
}

QCoro::Task<bool> RecordMirror::exchange()
{
    exportChanges();
    const bool changed = importChanges();
    if (changed) {
        auto merging = StoreDedupe::run(m_context);
        co_await merging;
    }
    exportChanges();
    co_return changed;
}

} // namespace qm
