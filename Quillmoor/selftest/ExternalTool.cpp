#include "Quillmoor/selftest/ExternalTool.h"

#include <QProcess>

namespace qm::selftest {

ProcessOutcome runProcessToEnd(const QString& executable, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(executable, arguments);
    if (!process.waitForStarted(-1))
        return {process.errorString()};
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit)
        return {output};
    return {output, process.exitCode()};
}

QString runProcess(const QString& executable, const QStringList& arguments)
{
    return runProcessToEnd(executable, arguments).output;
}

} // namespace qm::selftest
