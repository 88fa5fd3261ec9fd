#include "Quillmoor/run/ThisRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace qm::ThisRun {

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

bool isSelfTest()
{
    static const bool selfTest = commandLine().contains(selfTestSwitch);
    return selfTest;
}

bool isolatedRun()
{
    static const bool isolated = detectIsolatedRun(commandLine());
    return isolated;
}

bool detectIsolatedRun(const QStringList& arguments)
{
    return arguments.contains(selfTestSwitch) || arguments.contains("--import-dry-run") ||
           arguments.contains(schemaSwitch) || isUITest();
}

bool isUITest()
{
    return qgetenv("QM_UITEST") == "1";
}

QString deviceName()
{
    static const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

} // namespace qm::ThisRun
