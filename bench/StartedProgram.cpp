/*
 * Starts a program and learns from the window manager when its window becomes active. A helper
 * process, xprop, prints the root window's active window at each change, and the constructor
 * blocks until such a line names a window. The program then runs on until the destructor, so its
 * memory can be read in between.
 */
#include "bench/StartedProgram.h"

#include "bench/Bench.h"
#include "tests/support/Support.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace qm::bench {

namespace {

// Neither process is expected to end by itself: xprop -spy watches on until it is killed. The wait
// collects the process before its QProcess goes away.
void end(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

} // namespace

StartedProgram::StartedProgram(const QString& program, const QTemporaryDir& home, std::chrono::milliseconds patience)
{
    QProcess spy;
    spy.start("xprop", {"-spy", "-root", "_NET_ACTIVE_WINDOW"});
    // The first line names the window that is active already. It has to be discarded before the
    // start, or it would count as the program's own.
    spy.waitForReadyRead();
    spy.readAll();

    // The app lock is off, so that the window shows the host list and not the lock prompt.
    const QString preferences = home.filePath("quillmoorapp/preferences.json");
    if (!QFile::exists(preferences))
        test::writeFile(preferences, R"({"security.appLock": false})");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    m_process.setProcessEnvironment(environment);
    m_milliseconds = 1000 * secondsOf([&] {
                         m_process.start(program, {});
                         // The id 0x0 means that no window is active, as may happen while the
                         // focus moves. Such a line is passed over, and the next one is awaited.
                         do {
                             if (!spy.waitForReadyRead(int(patience.count())))
                                 throw Error(program + " showed no window: " + m_process.readAllStandardError());
                         } while (spy.readAll().endsWith(" 0x0\n"));
                     });
    end(spy);
}

StartedProgram::~StartedProgram()
{
    end(m_process);
    // Lets the window manager forget the window before the next one is waited for.
    test::spin(std::chrono::milliseconds(200));
}

double StartedProgram::idleMebibytes(std::chrono::milliseconds settling) const
{
    test::spin(settling);
    QFile status(QString("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        throw Error(m_process.program() + " has ended");
    // The kernel gives VmRSS in units of 1024 bytes, so 204800 becomes 200 MiB.
    return QRegularExpression(R"(VmRSS:\s*(\d+))").match(status.readAll()).captured(1).toDouble() / 1024;
}

QString quillmoor()
{
    return QCoreApplication::applicationDirPath() + "/quillmoor";
}

} // namespace qm::bench
