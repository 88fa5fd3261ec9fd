#include "Quillmoor/selftest/ExternalTool.h"

#include <QProcess>

namespace qm::selftest {

QString runProcess(const QString& executable, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(executable, arguments);
    if (!process.waitForStarted(-1))
        return process.errorString();
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAll());
}

} // namespace qm::selftest
