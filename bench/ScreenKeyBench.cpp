#include "bench/Bench.h"
#include "bench/FloodingTabs.h"
#include "bench/LongestStall.h"
#include "bench/XScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <thread>

// Keys as a user types them: through the X server to the focused window, timed until the screen shows them. The key
// figures of the flood bench start in our event queue and end at the widget's paint; these also hold the server's way
// in and the painted pixels' way out to the screen.

namespace qm::bench {
namespace {

using namespace test;

/// The part of the widget in the X server's pixels.
QRect onScreen(const QWidget& widget, const QRect& area)
{
    const double scale = widget.devicePixelRatioF();
    const QRect global(widget.mapToGlobal(area.topLeft()), area.size());
    return {QPoint(qFloor(global.x() * scale), qFloor(global.y() * scale)), (QSizeF(global.size()) * scale).toSize()};
}

/// The word typed and rubbed out again, and then once more. Under the flood the main thread is held up for a moment
/// about every ten seconds, so the typing is made to last longer than that.
std::string typedAndErased(std::string_view word, int times)
{
    std::string keys;
    for (int count = 0; count < times; ++count)
        keys += std::string(word) + std::string(word.size(), '\b');
    return keys + std::string(word);
}

/// Types the keys one by one at some moment of the flood, each once the last one has shown, and gives for each the
/// milliseconds from its press until a pixel of the area changes. Nothing else may change the area meanwhile.
/// `stall` gets the longest time meanwhile for which the main thread did not come back to its event loop.
std::vector<double> millisecondsToPixels(std::string_view keys, const QRect& area, double& stall)
{
    const LongestStall watch;
    std::vector<double> times;
    std::optional<QString> failure;
    QEventLoop loop;
    // The main thread goes on running the window, so the keys are typed and the screen watched from another.
    std::thread typist([&] {
        try {
            XScreen screen;
            const QByteArray still = screen.grab(area);
            std::this_thread::sleep_for(300ms);
            if (screen.grab(area) != still)
                throw Error("the screen changes without a key");
            for (const char key : keys) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50 + QRandomGenerator::global()->bounded(100)));
                const QByteArray before = screen.grab(area);
                QElapsedTimer clock;
                clock.start();
                screen.type(key);
                while (screen.grab(area) == before) {
                    if (clock.elapsed() > 20'000)
                        throw Error("a key did not show within 20 s");
                }
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    typist.join();
    if (failure)
        throw Error(*failure);
    stall = std::max(stall, watch.milliseconds());
    return times;
}

void reportKeys(const QString& what, const std::vector<double>& times)
{
    report({what + " to pixels, 30 flooding, median", "ms", "limit", {median(times), 50}, atMost(1)});
    report({what + " to pixels, 30 flooding, slowest", "ms", "limit", {std::ranges::max(times), 50}, atMost(1)});
}

void keysThroughTheXServer()
{
    FloodingTabs tabs;
    tabs.window().activateWindow();
    if (!QTest::qWaitForWindowActive(&tabs.window()))
        throw Error("the window does not get the keyboard");
    // A blinking text cursor would change the pixels without a key.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);

    QLineEdit& search = tabs.focusSearch();
    runFor(1s);
    double stall = 0;
    const std::vector<double> searchTimes =
        millisecondsToPixels(typedAndErased("server", 8), onScreen(search, search.rect()), stall);
    if (search.text() != "server")
        throw Error("the search field shows " + search.text());

    TerminalView& terminal = tabs.focusIdle().terminal();
    runFor(1s);
    // The prompt's row and the next, which the typed line does not leave.
    const int prompt = int(terminal.screenText().count('\n'));
    const double rowHeight = terminal.sizeFor(1, 100).height() / 100.0;
    const QRect rows(0, qFloor(prompt * rowHeight), terminal.width(), qCeil(2 * rowHeight));
    const std::vector<double> terminalTimes = millisecondsToPixels(
        "echo" + typedAndErased("quillmoor", 6), onScreen(terminal, rows.intersected(terminal.rect())), stall);
    if (!terminal.screenText().endsWith("echoquillmoor"))
        throw Error("the terminal shows\n" + terminal.screenText());

    QApplication::setCursorFlashTime(flashTime);
    reportKeys("search key", searchTimes);
    reportKeys("terminal key", terminalTimes);
    report({"longest stall of the main thread while typing, 30 flooding", "ms", "limit", {stall, 50}, atMost(1)});
}

const Benchmark screenKeys("screenkeys", keysThroughTheXServer);

} // namespace
} // namespace qm::bench
