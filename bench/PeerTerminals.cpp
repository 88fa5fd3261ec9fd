/*
 * Runs the same program in several terminals at one size, so that their speed can be compared.
 * Konsole, urxvt and xterm are started as processes with matching font and scrollback and waited
 * for. The bare variant has no terminal at all: it reads the program's output from a
 * pseudo-terminal, drops it and answers only the request for the cursor position.
 */
#include "bench/PeerTerminals.h"

#include "QuillmoorTerminal/pty/LocalProcess.h"
#include "tests/support/Support.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace qm::bench {
namespace {

// Five minutes in milliseconds, the limit for the windowed terminals and the bare pseudo-terminal
// alike.
constexpr int longestRun = 300'000;

void runToEnd(const QString& terminal, const QStringList& arguments,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(terminal, arguments);
    // Also false if the terminal could not be started, in which case the error string gives the
    // reason.
    if (!process.waitForFinished(longestRun))
        throw Error(terminal + " did not run to the end: " + process.errorString());
}

QString geometry()
{
    // Columns come first, so 120 columns and 40 rows give "120x40".
    return QString("%1x%2").arg(terminalColumns).arg(terminalRows);
}

} // namespace

void runInKonsole(const QString& program)
{
    // A home of its own, or Konsole would restore the size of its last window.
    const QTemporaryDir home;
    const QString profile = QString("[General]\nName=Bench\nTerminalColumns=%1\nTerminalRows=%2\n"
                                    "[Appearance]\nFont=JetBrains Mono,10\n"
                                    "[Scrolling]\nHistoryMode=1\nHistorySize=10000\n")
                                .arg(terminalColumns)
                                .arg(terminalRows);
    test::writeFile(home.filePath("konsole/Bench.profile"), profile.toUtf8());
    test::writeFile(home.filePath("konsolerc"), "[KonsoleWindow]\nRememberWindowSize=false\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    runToEnd("konsole", {"--separate", "--profile", "Bench", "-e", program}, environment);
}

void runInUrxvt(const QString& program)
{
    // The option -e has to come last, because everything after it is taken as the command to run.
    runToEnd("urxvt", {"-geometry", geometry(), "-fn", "xft:JetBrains Mono:size=10", "-sl", "10000", "-e", program});
}

void runInXterm(const QString& program)
{
    runToEnd("xterm", {"-geometry", geometry(), "-fa", "JetBrains Mono", "-fs", "10", "-sl", "10000", "-e", program});
}

void runInBarePty(const QString& program)
{
    QByteArrayList environment;
    for (const QString& variable : QProcessEnvironment::systemEnvironment().toStringList())
        environment.append(variable.toUtf8());
    LocalProcess process({.executable = program.toUtf8(), .arguments = {program.toUtf8()}, .environment = environment},
                         terminalColumns, terminalRows);
    QEventLoop loop;
    QByteArray tail;
    QObject::connect(&process, &LocalProcess::received, &loop, [&](const QByteArray& bytes) {
        // Keeps the last 8 bytes across chunks, enough for the request of 4 bytes even when it
        // arrives in pieces: "\x1b[" followed by "6n" still matches. It is noticed only at the end
        // of a chunk, which suits a program that asks and then waits.
        tail = (tail + bytes.right(8)).right(8);
        if (tail.endsWith("\x1b[6n"))
            process.send("\x1b[1;1R");
    });
    QObject::connect(&process, &LocalProcess::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::milliseconds(longestRun), &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends in the same way for both signals, so this tells a program that has ended from
    // one that ran out of time.
    if (process.isRunning())
        throw Error("the program in the bare pseudo-terminal did not run to the end");
}

} // namespace qm::bench
