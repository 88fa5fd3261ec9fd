#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorTerminal/view/TerminalView.h"
#include "bench/Bench.h"
#include "bench/PeerTerminals.h"
#include "tests/support/Support.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

namespace qm::bench {
namespace {

using namespace test;

/// Runs a program to its end as the shell of a local tab.
void runInSession(const QString& program)
{
    const auto restoreShell = qScopeGuard([shell = qgetenv("SHELL")] { qputenv("SHELL", shell); });
    qputenv("SHELL", program.toUtf8());
    ModelContainer store;
    TerminalSession session(store.mainContext());
    session.terminal().resize(session.terminal().sizeFor(terminalColumns, terminalRows));
    session.terminal().show();
    session.connect();

    QEventLoop loop;
    QObject::connect(&session, &TerminalSession::stateChanged, &loop, &QEventLoop::quit);
    while (session.state().kind == ConnectionState::Kind::connected)
        loop.exec();
}

/// A script that measures from inside whichever terminal runs it, and leaves numbers in $result.
class Probe {
public:
    explicit Probe(const QString& body)
    {
        const QString script =
            QString("#!/bin/bash\nsleep 1\n[[ $(stty size) == '%1 %2' ]] || exit\n%3\necho $result >%4\n")
                .arg(terminalRows)
                .arg(terminalColumns)
                .arg(body, m_folder.filePath("result"));
        writeFile(m_folder.filePath("probe"), script.toUtf8(), 0700);
    }

    std::vector<double> resultsIn(void (*terminal)(const QString&)) const
    {
        writeFile(m_folder.filePath("result"), "");
        terminal(m_folder.filePath("probe"));
        std::vector<double> results;
        for (const QByteArray& word : readRegularFile(m_folder.filePath("result")).simplified().split(' ')) {
            bool isNumber = false;
            results.push_back(word.toDouble(&isNumber));
            if (!isNumber)
                throw Error("the terminal had another size, or did not finish the probe");
        }
        return results;
    }

private:
    QTemporaryDir m_folder;
};

/// 50 MB of a server's log, with something for every rule of the highlighter.
QByteArray logText(bool isColored)
{
    const QByteArrayList words = QByteArray("the request from worker was accepted and then passed on to queue after "
                                            "session user retry ok error warning /var/log/syslog /etc/ssh/sshd_config "
                                            "192.168.1.10 10.0.0.5:22 42 1.5G 8080 Größe")
                                     .split(' ');
    std::minstd_rand random(1);
    QByteArray text;
    while (text.size() < 50'000'000) {
        for (int count = 4 + int(random() % 12); count > 0; --count) {
            const QByteArray& word = words[qsizetype(random() % words.size())];
            if (isColored && random() % 2)
                text += "\x1b[38;5;" + QByteArray::number(uint(random() % 256)) + 'm' + word + "\x1b[0m ";
            else
                text += word + ' ';
        }
        text += '\n';
    }
    return text;
}

const Benchmark cat("cat", [] {
    const QTemporaryDir folder;
    const QString log = folder.filePath("log");
    // The answer to the cursor query shows that the terminal has worked through everything before it. The script's
    // parent is the terminal, whose main thread reads, parses and draws in every peer, and whose schedstat begins
    // with the nanoseconds that the thread has run.
    const Probe probe("mainThread() { read -r ns _ </proc/$PPID/task/$PPID/schedstat; echo $ns; }\n"
                      "begin=$(date +%s%3N); used=$(mainThread); cat " +
                      log + R"(; read -rsd R -p $'\e[6n'; )" +
                      "result=\"$(($(date +%s%3N) - begin)) $((($(mainThread) - used) / 1000000))\"");
    // The time of each run, and the CPU time of the terminal's main thread on the side.
    struct Terminal {
        std::function<void()> prepare;
        void (*run)(const QString&);
        std::vector<double> cpu;
    };
    std::array terminals{
        Terminal{[] { settings::highlightEnabled.set(false); }, runInSession},
        Terminal{[] { settings::highlightEnabled.set(true); }, runInSession},
        Terminal{{}, runInKonsole},
        Terminal{{}, runInUrxvt},
        Terminal{{}, runInXterm},
        Terminal{{}, runInBarePty},
    };
    std::vector<std::function<double()>> measures;
    for (Terminal& terminal : terminals) {
        measures.emplace_back([&probe, &terminal] {
            if (terminal.prepare)
                terminal.prepare();
            const std::vector<double> results = probe.resultsIn(terminal.run);
            terminal.cpu.push_back(results.at(1));
            return results.at(0);
        });
    }
    // A pseudo-terminal's speed here swings by as much as a factor of two from one run to the next, for the bare one as
    // much as for the terminals. The terminals take turns in each round, so that a slow spell hits all of them alike.
    constexpr int rounds = 7;
    for (const bool isColored : {false, true}) {
        writeFile(log, logText(isColored));
        for (Terminal& terminal : terminals)
            terminal.cpu.clear();
        const std::vector<double> times = medians(rounds, measures);
        const auto [plain, highlighted, konsole, urxvt, xterm, pty] =
            std::array{times[0], times[1], times[2], times[3], times[4], times[5]};
        const std::vector<double>& urxvtCpu = terminals[3].cpu;
        const QString name = QString("cat 50 MB ") + (isColored ? "coloured" : "plain");
        for (const bool highlights : {false, true}) {
            const QString line = highlights ? name + ", highlighted" : name;
            const double time = highlights ? highlighted : plain;
            report({line, "ms", "konsole", {time, konsole}, atMost(highlights ? 1.0 : 0.6)});
            report({line, "ms", "urxvt", {time, urxvt}, highlights ? std::optional(atMost(1.0)) : std::nullopt});
            report({line, "ms", "xterm", {time, xterm}, std::nullopt});
            report({line, "ms", "bare pty", {time, pty}, highlights ? std::optional(atMost(1.15)) : std::nullopt});
            const Values cpu{median(terminals[highlights].cpu), median(urxvtCpu)};
            report({line + ", main thread CPU", "ms", "urxvt", cpu, std::nullopt});
        }
    }
});

const Benchmark idle("idle", [] {
    // The script's parent is the terminal, and schedstat begins with the nanoseconds that a thread has run.
    const Probe probe(
        "used() { cat /proc/$PPID/task/*/schedstat | { while read -r t _; do ((sum += t)); done; echo $sum; }; }\n"
        "seq 1000; sleep 2; before=$(used); sleep 5; result=$((($(used) - before) / 1000))");
    const double microseconds = probe.resultsIn(runInSession).at(0);
    report({"idle terminal, CPU in 5 s", "ms", "limit", {microseconds / 1000, 5}, atMost(1)});
});

} // namespace
} // namespace qm::bench
