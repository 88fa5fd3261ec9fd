/*
 * Helps tests wait on the Qt event loop, run programs, write files and measure memory. The waiting
 * rests on eventually(): spin() and longestStallUntil() hand it a condition and a limit, so they
 * turn the loop in the same way on the calling thread.
 */
#include "tests/support/Support.h"

#include "QuillmoorPlatform/base/Files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <malloc.h>

void PrintTo(const QString& text, std::ostream* out)
{
    PrintTo(text.toUtf8(), out);
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

namespace qm::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    // WaitForMoreEvents blocks while nothing happens, so without this timer an idle loop would
    // look at neither the condition nor the deadline again.
    QTimer wakeUp;
    wakeUp.start(5ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents() alone does not carry out a deleteLater() that was posted outside a
        // running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void spin(std::chrono::milliseconds duration)
{
    std::ignore = eventually([] { return false; }, duration);
}

std::chrono::milliseconds longestStallUntil(const std::function<bool()>& condition, bool& held,
                                            std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
    clock.start();
    tick.start(5);
    held = eventually(condition, limit);
    // The gap since the last tick has not been recorded yet, so a stall right before the end
    // counts through clock.elapsed().
    return std::chrono::milliseconds(std::max(longest, clock.elapsed()));
}

QString errorTextOf(const std::function<void()>& action)
{
    const auto error = thrownBy(action);
    return error ? error->description() : QString();
}

ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input,
                   const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    // A program that reads its input to the end would otherwise wait forever.
    process.closeWriteChannel();
    const bool exited = process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit;
    return {exited ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

void writeFile(const QString& path, const QByteArray& contents, unsigned mode)
{
    QDir().mkpath(QFileInfo(path).path());
    writeAtomically(path, contents, mode);
}

double peakMemoryRiseOf(const std::function<void()>& work)
{
    const auto mebibytes = [](const char* field) {
        const QByteArray status = readRegularFile("/proc/self/status");
        // atof() skips the blanks after the field name and stops at the unit, so 20480 kB gives
        // 20.
        return std::atof(status.constData() + status.indexOf(field) + qstrlen(field)) / 1024;
    };
    // Freed memory that the allocator still holds would hide what the work takes.
    malloc_trim(0);
    // Writing 5 sets VmHWM back to the present resident size; otherwise an earlier, higher peak
    // would count as the work's. With 50 MiB before and a peak of 80, the result is 30, even if
    // the work frees everything again.
    QFile reset("/proc/self/clear_refs");
    if (!reset.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || reset.write("5") != 1)
        throw Error(reset.errorString());
    const double before = mebibytes("VmRSS:");
    work();
    return mebibytes("VmHWM:") - before;
}

} // namespace qm::test
