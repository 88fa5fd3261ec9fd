/*
 * Measures how responsive terminals stay while `yes` floods them. One benchmark floods a single
 * SSH session and times Ctrl+C and the growth of memory; the other types into a search field and
 * an idle terminal while thirty tabs flood in the background. Both wait in local event loops that
 * a callback ends, with a timer of 20 s as the way out.
 */
#include "bench/Bench.h"
#include "bench/FloodingTabs.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>

namespace qm::bench {
namespace {

using namespace test;

double residentMiB()
{
    // The second number in statm counts resident pages. With pages of 4096 bytes, 51,200 of them
    // make 200 MiB.
    return readRegularFile("/proc/self/statm").split(' ')[1].toDouble() * double(getpagesize()) / (1 << 20);
}

/// From the moment Ctrl+C is due until the prompt has gone through the terminal.
double millisecondsToInterrupt(TerminalSession& session)
{
    QEventLoop loop;
    // The flood consists of lines with just "y", so the first '$' belongs to the prompt that
    // returns after the interrupt.
    session.shownTap = [&](const QByteArray& bytes) {
        if (bytes.contains('$'))
            loop.quit();
    };
    QTimer::singleShot(0, &loop, [&] { session.terminal().sendText("\x03"); });
    // If the prompt never comes, the result is about 20,000 ms, which breaks the limit instead of
    // hanging the benchmark.
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    const double seconds = secondsOf([&] { loop.exec(); });
    // The tap refers to the local loop and must not outlive it.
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
    // Gives the flood time to get going, so that what it takes up at first is not counted as
    // growth.
    runFor(2s);
    const double before = residentMiB();
    runFor(5s);
    // Resident memory can also shrink, which counts as no growth.
    const double growth = std::max(0.0, residentMiB() - before);

    double slowest = 0;
    for (int round = 0; round < 5; ++round) {
        slowest = std::max(slowest, millisecondsToInterrupt(session));
        session.terminal().sendText("yes\r");
        // The flood has to be running again before the next interrupt is timed.
        runFor(1s);
    }
    report({"Ctrl+C during yes over SSH, slowest of 5", "ms", "limit", {slowest, 300}, atMost(1)});
    report({"memory growth in 5 s of yes over SSH", "MiB", "limit", {growth, 5}, atMost(1)});
}

const Benchmark flood("flood", floodOverSSH);

/// From a key that comes in at some moment of the flood, queued behind whatever waits already as the window system's
/// keys are, until the widget has painted what it shows. Each key is given as its text, a backspace as '\b'.
double slowestKeyToShown(QWidget& target, QWidget& painted, std::string_view keys,
                         const std::function<bool(const QString& typed)>& isShown)
{
    double slowest = 0;
    QString typed;
    for (const char key : keys) {
        // The text expected after this key: "ab\b" expects "a", then "ab", then "a" again.
        typed = key == '\b' ? typed.chopped(1) : typed + key;
        QEventLoop loop;
        QElapsedTimer clock;
        // The callback runs before the widget handles the paint event. Since quit() only marks the
        // loop to end, exec() returns after that event is done and the painting is included. The
        // clock is invalid until the key is posted, so earlier paints are ignored.
        PaintCounter watch(painted, [&] {
            if (clock.isValid() && isShown(typed))
                loop.quit();
        });
        // Comes after 50 to 149 ms, so the keys do not fall in step with the flood. The loop is
        // the context, so a timer left over from this key dies with it.
        QTimer::singleShot(50 + QRandomGenerator::global()->bounded(100), &loop, [&] {
            // Works for lowercase letters and '\b' only: 'c' becomes Key_A + 2, which is Key_C.
            const int code = key == '\b' ? Qt::Key_Backspace : Qt::Key_A + (key - 'a');
            clock.start();
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(&target, new QKeyEvent(type, code, Qt::NoModifier, QString(key)));
        });
        QTimer::singleShot(20s, &loop, &QEventLoop::quit);
        loop.exec();
        if (!isShown(typed))
            throw Error("a key did not show within 20 s");
        slowest = std::max(slowest, double(clock.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

void manyFloodingTabs()
{
    FloodingTabs tabs;
    QLineEdit& search = tabs.focusSearch();
    const double searchKey = slowestKeyToShown(search, search, "server\b\b\b\b\b\b",
                                               [&](const QString& typed) { return search.text() == typed; });

    TerminalSession& idle = tabs.focusIdle();
    const double terminalKey =
        slowestKeyToShown(idle.terminal(), idle.terminal(), "echoqwerty",
                          [&](const QString& typed) { return idle.terminal().screenText().endsWith(typed); });

    report({"search key, 30 tabs flooding", "ms", "limit", {searchKey, 50}, atMost(1)});
    report({"terminal key, 30 tabs flooding", "ms", "limit", {terminalKey, 50}, atMost(1)});
    // Read after both measurements so that it covers them. A bound of 0 means that a single hidden
    // frame is too many.
    report({"frames of 30 hidden tabs", "", "limit", {double(tabs.hiddenFrames()), 1}, atMost(0)});
}

const Benchmark tabs("tabs", manyFloodingTabs);

} // namespace
} // namespace qm::bench
