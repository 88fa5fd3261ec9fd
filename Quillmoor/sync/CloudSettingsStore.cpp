/*
 * Merges settings from several devices by their stamps. The entries in memory are the working
 * copy; save() serializes them to the local cache and then to this device's cloud file. The
 * constructor loads the cache, setValue() stamps and saves a local change, and synchronize() takes
 * in later entries from others and announces their keys at the end.
 */
#include "Quillmoor/sync/CloudSettingsStore.h"

#include "QuillmoorPlatform/base/Files.h"

#include <QDir>

namespace qm {

namespace {

constexpr auto fileKind = "settings";

/// Throws JsonError.
QMap<QString, Json> entriesOf(const QByteArray& contents)
{
    const Json file = json::parse(contents);
    QMap<QString, Json> entries;
    for (const auto& [key, entry] : json::object(json::member(file, "settings")).items())
        entries.insert(QString::fromStdString(key), entry);
    return entries;
}

} // namespace

CloudSettingsStore::CloudSettingsStore(const QString& dataFolder, QStringList keys, QObject* parent)
    : QObject(parent),
      m_folder(dataFolder),
      m_cachePath(QDir(dataFolder).filePath("sync-settings.json")),
      m_keys(std::move(keys))
{
    try {
        if (!QFile::exists(m_cachePath))
            return;
        // A key that is not synced is merely skipped, but an entry whose stamp cannot be read
        // throws out of the loop and empties the whole cache.
        for (const auto& [key, entry] : entriesOf(readRegularFile(m_cachePath, 1 << 20)).asKeyValueRange()) {
            if (m_keys.contains(key) && Preferences::fromJson(json::member(entry, "value")))
                m_entries.insert(key, {entry["value"], ChangeStamp::read(entry)});
        }
    } catch (const Error&) {
        // The other devices still have every value, and the next synchronize() brings them back.
        m_entries.clear();
    }
}

std::optional<Preferences::Value> CloudSettingsStore::value(const QString& key) const
{
    const auto entry = m_entries.constFind(key);
    return entry == m_entries.cend() ? std::nullopt : Preferences::fromJson(entry->value);
}

void CloudSettingsStore::setValue(const QString& key, const Preferences::Value& value)
{
    const auto previous = m_entries.constFind(key);
    std::optional<ChangeStamp> stamp;
    if (previous != m_entries.cend())
        stamp = previous->stamp;
    try {
        // The stamp builds on the previous one, so the new value wins even over one from a clock
        // ahead: after 1000 s, with our clock at 990, it becomes 1000.001. The entry is in memory
        // before save() runs, so it survives a failed save.
        m_entries.insert(key, {Preferences::toJson(value), ChangeStamp::next(stamp, m_folder.deviceID())});
        save();
    } catch (const Error&) {
    }
}

void CloudSettingsStore::synchronize()
{
    QStringList changed;
    try {
        if (m_folder.problem())
            return;
        for (const QByteArray& contents : m_folder.readOthers(fileKind)) {
            QMap<QString, Json> entries;
            // A damaged file costs only that file, and the try further in limits a damaged entry
            // to that entry.
            try {
                entries = entriesOf(contents);
            } catch (const JsonError&) {
                continue;
            }
            for (const auto& [key, entry] : entries.asKeyValueRange()) {
                try {
                    const Json* value = json::find(entry, "value");
                    if (!m_keys.contains(key) || !value || !Preferences::fromJson(*value))
                        continue;
                    Entry incoming{*value, ChangeStamp::read(entry)};
                    const auto known = m_entries.constFind(key);
                    // An equal stamp is not later, so a value already taken in is not announced
                    // again at the next call.
                    if (known != m_entries.cend() && !incoming.stamp.isLaterThan(known->stamp))
                        continue;
                    m_entries.insert(key, incoming);
                    if (!changed.contains(key))
                        changed.append(key);
                } catch (const JsonError&) {
                }
            }
        }
        // Also saves when nothing came in but our cloud file is missing or differs, as after a
        // setValue() while the folder was unusable.
        if (!changed.isEmpty() || m_folder.readOwn(fileKind) != serialized())
            save();
    } catch (const Error&) {
    }
    // Outside the try, because the entries have already changed in memory even if saving them
    // failed.
    if (!changed.isEmpty())
        emit changedExternally(changed);
}

QByteArray CloudSettingsStore::serialized() const
{
    Json settings = Json::object();
    for (const auto& [key, entry] : m_entries.asKeyValueRange()) {
        Json& stored = settings[key.toStdString()] = Json{{"value", entry.value}};
        entry.stamp.write(stored);
    }
    return json::dump(Json{{"device", m_folder.deviceID()}, {"settings", std::move(settings)}});
}

void CloudSettingsStore::save() const
{
    const QByteArray contents = serialized();
    // The cache comes first: if it cannot be written, the exception keeps the cloud file from
    // being replaced either.
    writeAtomically(m_cachePath, contents);
    if (!m_folder.problem())
        m_folder.writeOwn(fileKind, contents);
}

} // namespace qm
