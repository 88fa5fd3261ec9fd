#include "Quillmoor/app/RootView.h"
#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/SearchField.h"
#include "bench/Bench.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTest>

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

/// Counts the frames that a widget paints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget, std::function<void()> onPaint = {}) : m_onPaint(std::move(onPaint))
    {
        widget.installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            if (m_onPaint)
                m_onPaint();
        }
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

/// From a key that comes in at some moment of the flood, queued behind whatever waits already as the window system's
/// keys are, until the widget has painted what it shows. Each key is given as its text, a backspace as '\b'.
double slowestKeyToShown(QWidget& target, QWidget& painted, std::string_view keys,
                         const std::function<bool(const QString& typed)>& isShown)
{
    double slowest = 0;
    QString typed;
    for (const char key : keys) {
        typed = key == '\b' ? typed.chopped(1) : typed + key;
        QEventLoop loop;
        QElapsedTimer clock;
        PaintCounter watch(painted, [&] {
            if (clock.isValid() && isShown(typed))
                loop.quit();
        });
        QTimer::singleShot(50 + QRandomGenerator::global()->bounded(100), &loop, [&] {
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
    constexpr int flooding = 30;
    installAppearance();
    ModelContainer store;
    const Host host = addTrustedHost(Rig::keyHost(), store.mainContext());
    RootView window(store.mainContext());
    window.resize(1100, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw Error("the window did not show");

    // One after the other, as the server takes only so many logins at once.
    std::vector<TerminalSession*> sessions;
    for (int count = 0; count <= flooding; ++count) {
        TerminalSession& session = TerminalSession::open(window.sessions(), host);
        if (!shows(session, "$"))
            throw Error("no prompt: " + session.state().description());
        sessions.push_back(&session);
    }
    TerminalSession& idle = *sessions.back();
    sessions.pop_back();
    std::vector<std::unique_ptr<PaintCounter>> hiddenPaints;
    for (TerminalSession* session : sessions) {
        session->terminal().sendText("yes\r");
        hiddenPaints.push_back(std::make_unique<PaintCounter>(session->terminal()));
    }

    window.sessions().setSelection(std::nullopt);
    runFor(2s);
    const QList<SearchField*> fields = window.findChildren<SearchField*>();
    const auto shown = std::ranges::find_if(fields, &QWidget::isVisible);
    if (shown == fields.end())
        throw Error("the host list shows no search field");
    SearchField* search = *shown;
    search->setFocus();
    const double searchKey = slowestKeyToShown(*search, *search, "server\b\b\b\b\b\b",
                                               [&](const QString& typed) { return search->text() == typed; });

    window.sessions().setSelection(idle.id());
    runFor(1s);
    idle.terminal().setFocus();
    const double terminalKey =
        slowestKeyToShown(idle.terminal(), idle.terminal(), "echoqwerty",
                          [&](const QString& typed) { return idle.terminal().screenText().endsWith(typed); });

    int paints = 0;
    for (const auto& counter : hiddenPaints)
        paints += counter->count;
    report({"search key, 30 tabs flooding", "ms", "limit", {searchKey, 50}, atMost(1)});
    report({"terminal key, 30 tabs flooding", "ms", "limit", {terminalKey, 50}, atMost(1)});
    report({"frames of 30 hidden tabs", "", "limit", {double(paints), 1}, atMost(0)});
    window.sessions().teardownAll();
}

const Benchmark tabs("tabs", manyFloodingTabs);

} // namespace
} // namespace qm::bench
