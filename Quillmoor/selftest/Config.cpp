#include "Quillmoor/selftest/Config.h"

#include "Quillmoor/run/ThisRun.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Json.h"

#include <QDir>

namespace qm::selftest {

namespace {

Config::Target decodeTarget(const Json& value)
{
    return {json::field<QString>(value, "address"), json::field<qint64>(value, "port"),
            json::field<QString>(value, "user")};
}

QString absolutePath(const Json& value, const char* key)
{
    const auto path = json::field<QString>(value, key);
    if (path.isEmpty())
        throw JsonError(QString("%1 ist leer").arg(key));
    return QFileInfo(path.startsWith("~/") ? QDir::homePath() + path.mid(1) : path).absoluteFilePath();
}

Config decode(const Json& value)
{
    Config config;
    config.outDir = absolutePath(value, "outDir");
    config.keyFile = absolutePath(value, "keyFile");
    config.keyHost = decodeTarget(json::member(value, "keyHost"));
    if (const Json* localHost = json::find(value, "localHost"))
        config.localHost = decodeTarget(*localHost);
    config.pwHost = decodeTarget(json::member(value, "pwHost"));
    config.pwPassword = json::field<Secret>(value, "pwPassword");
    config.unreachable = json::field<QString>(value, "unreachable");
    return config;
}

[[noreturn]] void refuse(const QString& text, const QString& errorFile)
{
    try {
        writeAtomically(errorFile, text.toUtf8());
    } catch (const FileError&) {
        // The text also goes to standard error.
    }
    throw ConfigError(text);
}

} // namespace

std::optional<Config> loadConfig(const QByteArrayList& arguments)
{
    const qsizetype position = arguments.indexOf(ThisRun::selfTestSwitch);
    if (position < 0)
        return std::nullopt;
    const QString path = QFile::decodeName(arguments.value(position + 1));
    if (path.isEmpty())
        refuse("start: keine Konfiguration", "/tmp/qm-selftest/start-error.txt");

    const QString errorFile = QFileInfo(path).dir().filePath("load-error.txt");
    try {
        return decode(json::parse(Secret::take(readRegularFile(path)).view()));
    } catch (const FileError&) {
        refuse("Konfiguration nicht lesbar: " + path, errorFile);
    } catch (const JsonError& error) {
        refuse("Konfiguration fehlerhaft: " + error.description(), errorFile);
    }
}

} // namespace qm::selftest
