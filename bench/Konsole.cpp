/*
 * Runs a program in a Konsole window with a temporary configuration and blocks until it ends, or
 * throws after five minutes.
 */
#include "bench/Konsole.h"

#include "tests/support/Support.h"

#include <QProcess>
#include <QTemporaryDir>

namespace qm::bench {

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
    // The profile is looked up under the data folder and konsolerc under the configuration folder,
    // so both variables have to point to the temporary home.
    environment.insert("XDG_CONFIG_HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path());
    QProcess konsole;
    konsole.setProcessEnvironment(environment);
    // Without --separate a Konsole that already runs could take over the window, and the started
    // process would not last as long as the program.
    konsole.start("konsole", {"--separate", "--profile", "Bench", "-e", program});
    if (!konsole.waitForFinished(300'000))
        throw Error("Konsole did not run to the end: " + konsole.errorString());
}

} // namespace qm::bench
