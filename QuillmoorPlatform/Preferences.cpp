/*
 * Keeps settings in memory and writes them as one JSON object on each change. The constructor
 * reads the file; one that cannot be used is moved aside and noted in m_unreadable, which later
 * decides whether writing is allowed. The mutex lets other threads read while values are replaced.
 * Since set and holdWhileLost also read m_values without it, changes must all come from one
 * thread.
 */
#include "QuillmoorPlatform/Preferences.h"

#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {

using Value = Preferences::Value;
using Values = QMap<QString, Value>;

} // namespace

nlohmann::json Preferences::toJson(const Value& value)
{
    nlohmann::json json;
    std::visit([&](const auto& content) { json = content; }, value);
    return json;
}

std::optional<Value> Preferences::fromJson(const nlohmann::json& json)
{
    if (json.is_boolean())
        return json.get<bool>();
    // A whole number too large for qint64, such as 2^63, becomes a double; 5 stays an integer,
    // while 5.0 is a double.
    if (json.is_number_float() || (json.is_number_unsigned() && !std::in_range<qint64>(json.get<quint64>())))
        return json.get<double>();
    if (json.is_number())
        return json.get<qint64>();
    if (json.is_string())
        return QString::fromStdString(json.get<std::string>());
    // An empty array passes as well and becomes an empty list. Null, objects and mixed arrays give
    // nothing.
    if (json.is_array() && std::all_of(json.begin(), json.end(), std::mem_fn(&Json::is_string)))
        return json::as<QStringList>(json);
    return std::nullopt;
}

namespace {

/// Moves the file to a free name beside it; an earlier one set aside stays too.
QString setAside(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString name = path + ".unreadable" + (attempt > 1 ? "-" + QString::number(attempt) : QString());
        const QByteArray to = QFile::encodeName(name);
        // The check for a free name and the move are one step, so nothing is overwritten. The
        // names tried are ".unreadable", ".unreadable-2" and so on up to 100; an error other than
        // a taken name ends the search, and the empty result means that the file is still in
        // place.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

Values read(const QString& path, std::optional<Preferences::Unreadable>& unreadable)
{
    QByteArray bytes;
    try {
        bytes = readRegularFile(path, 1 << 20);
    } catch (const FileError& error) {
        // A missing file is simply a first start and is not reported.
        if (error.code() != ENOENT)
            unreadable = {error.description(), setAside(path)};
        return {};
    }
    // With exceptions off, broken JSON gives a value that is no object, so it is handled like a
    // valid file holding, say, a list.
    const auto json = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (!json.is_object()) {
        unreadable = {Tr::tr("%1: Kein gültiges JSON-Objekt").arg(QFileInfo(path).fileName()), setAside(path)};
        return {};
    }
    Values values;
    for (const auto& [key, entry] : json.items()) {
        // An entry of an unsupported kind is skipped without losing the others.
        if (const auto value = Preferences::fromJson(entry))
            values.insert(QString::fromStdString(key), *value);
    }
    return values;
}

void write(const QString& path, const Values& values)
{
    auto json = nlohmann::json::object();
    for (const auto& [key, value] : values.asKeyValueRange())
        json[key.toStdString()] = Preferences::toJson(value);
    StandardFolders::create(QFileInfo(path).path());
    writeAtomically(path, json.dump(2) + '\n');
}

// Converts nothing: an integer asked for as double gives no value, which is why `number` tries
// qint64 first.
template <typename T>
std::optional<T> as(const std::optional<Value>& value)
{
    if (value && std::holds_alternative<T>(*value))
        return std::get<T>(*value);
    return std::nullopt;
}

} // namespace

Preferences& Preferences::standard()
{
    // Never destroyed: a worker may still read while the program ends.
    static Preferences* const instance = [] {
        auto* preferences = new Preferences(StandardFolders::config() + "/preferences.json");
        // The first call may come from a worker thread, whose event loop might not last; the
        // object is moved to the application's thread.
        if (const auto* application = QCoreApplication::instance())
            preferences->moveToThread(application->thread());
        return preferences;
    }();
    return *instance;
}

// Members are initialised in the order of their declaration, so m_path and m_unreadable must be
// declared before m_values, whose initialiser uses both.
Preferences::Preferences(QString path) : m_path(std::move(path)), m_values(read(m_path, m_unreadable)) {}

void Preferences::holdWhileLost(const QMap<QString, Value>& values)
{
    if (!m_unreadable)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_values.insert(values);
    }
    // Without a new name the unreadable file still lies at m_path, and writing would destroy it;
    // the values then hold in memory only.
    if (m_unreadable->setAsideAs.isEmpty())
        return;
    try {
        write(m_path, m_values);
    } catch (const FileError&) {
        // They hold for this run all the same, and the next change that can be saved stores them too.
    }
}

std::optional<Value> Preferences::value(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.constFind(key);
    return found == m_values.cend() ? std::nullopt : std::optional(*found);
}

std::optional<bool> Preferences::flag(const QString& key) const
{
    return as<bool>(value(key));
}

std::optional<double> Preferences::number(const QString& key) const
{
    const auto stored = value(key);
    if (const auto integer = as<qint64>(stored))
        return double(*integer);
    return as<double>(stored);
}

std::optional<QString> Preferences::text(const QString& key) const
{
    return as<QString>(value(key));
}

bool Preferences::set(const QString& key, std::optional<Value> newValue)
{
    // JSON has no form for NaN or infinity, so such a number removes the key instead. Values of
    // other kinds count as 0 here and pass.
    if (!std::isfinite(as<double>(newValue).value_or(0)))
        newValue.reset();
    // Also covers removing a key that is not there: nothing is written and nothing emitted.
    if (newValue == value(key))
        return true;
    if (m_unreadable && m_unreadable->setAsideAs.isEmpty()) {
        emit writeFailed(key, Tr::tr("Die Datei „%1“ ist nicht lesbar und bleibt unverändert.").arg(m_path));
        return false;
    }

    // The change is made on a copy and written first, so a failed write leaves memory and file in
    // agreement.
    Values values = m_values;
    if (newValue)
        values.insert(key, *newValue);
    else
        values.remove(key);
    try {
        write(m_path, values);
    } catch (const FileError& error) {
        emit writeFailed(key, error.description());
        return false;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_values = std::move(values);
    }
    // Emitted after the lock is released, so that a slot may read values without blocking on it.
    emit changed(key);
    return true;
}

} // namespace qm
