#include "Quillmoor/store/AppStore.h"

#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/SchemaCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cstdlib>

namespace qm::AppStore {

namespace {

constexpr auto schemaSwitch = "--init-cloudkit-schema";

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
           arguments.contains(schemaSwitch) || qgetenv("QM_UITEST") == "1";
}

QString deviceName()
{
    static const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

std::unique_ptr<ModelContainer> makeContainer(const QString& folder)
{
    return std::make_unique<ModelContainer>(folder);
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
