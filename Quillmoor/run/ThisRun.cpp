#include "Quillmoor/run/ThisRun.h"

#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "Quillmoor/sync/SchemaCheck.h"
#include "QuillmoorPlatform/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cstdlib>

namespace qm::AppStore {

namespace {

constexpr auto schemaSwitch = "--init-cloudkit-schema";

CloudMode& storedCloudMode()
{
    static CloudMode mode;
    return mode;
}

CloudMode decideCloudMode(const QString& folder)
{
    if (!cloudEnabled() || isolatedRun())
        return {};
    if (!defaultsBool("sync.settings") || !defaultsBool("sync.data"))
        return {CloudMode::Kind::off};
    try {
        CloudFolder(folder).deviceID();
    } catch (const Error& error) {
        return {CloudMode::Kind::failed, error.description()};
    }
    return {CloudMode::Kind::active};
}

} // namespace

QStringList commandLine()
{
    QFile file("/proc/self/cmdline");
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::arguments();
    return QString::fromLocal8Bit(QByteArrayView(file.readAll())).split(QChar::Null).mid(1);
}

bool cloudEnabled()
{
    return std::string_view(QM_CLOUD_ENABLED) == "YES";
}

bool isolatedRun()
{
    static const bool isolated = detectIsolatedRun(commandLine());
    return isolated;
}

bool detectIsolatedRun(const QStringList& arguments)
{
    return arguments.contains("--selftest") || arguments.contains("--import-dry-run") ||
           arguments.contains(schemaSwitch) || isUITest();
}

bool isUITest()
{
    return qgetenv("QM_UITEST") == "1";
}

bool defaultsBool(const char* key)
{
    return Preferences::standard().flag(key).value_or(true);
}

QString deviceName()
{
    static const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

std::unique_ptr<ModelContainer> makeContainer(const QString& folder)
{
    auto container = std::make_unique<ModelContainer>(folder);
    storedCloudMode() = decideCloudMode(folder);
    return container;
}

const CloudMode& cloudMode()
{
    return storedCloudMode();
}

void runSchemaModeIfRequested()
{
    const QStringList arguments = commandLine();
    const qsizetype position = arguments.indexOf(schemaSwitch);
    if (position < 0)
        return;
    const QString given = arguments.value(position + 1);
    const bool passed = runSchemaCheck(given.isEmpty() || given.startsWith('-') ? "/tmp/qm-schema.txt" : given);
    std::exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace qm::AppStore
