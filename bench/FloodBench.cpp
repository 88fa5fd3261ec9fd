#include "bench/Bench.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <QEventLoop>

namespace qm::bench {
namespace {

using namespace test;

/// Unlike the tests' waiting this never sleeps, so the flood runs at full speed.
void runFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

double residentMiB()
{
    return readRegularFile("/proc/self/statm").split(' ')[1].toDouble() * double(getpagesize()) / (1 << 20);
}

/// From the moment Ctrl+C is due until the prompt has gone through the terminal.
double millisecondsToInterrupt(TerminalSession& session)
{
    QEventLoop loop;
    session.shownTap = [&](const QByteArray& bytes) {
        if (bytes.contains('$'))
            loop.quit();
    };
    QTimer::singleShot(0, &loop, [&] { session.terminal().sendText("\x03"); });
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    const double seconds = secondsOf([&] { loop.exec(); });
    session.shownTap = nullptr;
    return 1000 * seconds;
}

void floodOverSSH()
{
    ModelContainer store;
    TerminalSession session(addTrustedHost(Rig::keyHost(), store.mainContext()), store.mainContext());
    session.view()->resize(1000, 700);
    session.view()->show();
    session.connect();
    if (!shows(session, "$"))
        throw Error("no prompt: " + session.state().description());

    session.terminal().sendText("yes\r");
    runFor(2s);
    const double before = residentMiB();
    runFor(5s);
    const double growth = std::max(0.0, residentMiB() - before);

    double slowest = 0;
    for (int round = 0; round < 5; ++round) {
        slowest = std::max(slowest, millisecondsToInterrupt(session));
        session.terminal().sendText("yes\r");
        runFor(1s);
    }
    report({"Ctrl+C during yes over SSH, slowest of 5", "ms", "limit", {slowest, 300}, atMost(1)});
    report({"memory growth in 5 s of yes over SSH", "MiB", "limit", {growth, 5}, atMost(1)});
}

const Benchmark flood("flood", floodOverSSH);

} // namespace
} // namespace qm::bench
