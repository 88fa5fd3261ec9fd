/*
 * Tests the title strip that the frameless main window draws itself: where its buttons sit,
 * whether a click reaches a tab, what a double click does and how the strip looks without focus.
 * The steps share one main window, so each puts back the size, tabs or focus it has changed before
 * the next begins. The click test runs twice, the second time after another window has had the
 * focus.
 */
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/Input.h"
#include "Quillmoor/selftest/Pictures.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/ui/FramelessWindow.h"
#include "QuillmoorPlatform/Preferences.h"

#include <QWindow>

namespace qm::selftest {

namespace {

constexpr double stripCentre = 20;

struct Verdict {
    bool passed = false;
    QString detail;
};

Verdict trafficLightsCentered(const QWidget& window)
{
    const auto close = SelfTestFrames::find("window.close");
    const auto zoom = SelfTestFrames::find("window.zoom");
    if (!close || !zoom)
        return {false, "keine Knöpfe"};
    const double closeCentre = QRectF(close->frame).center().y();
    const double zoomCentre = QRectF(zoom->frame).center().y();
    // The frame includes the window manager's decoration and the geometry does not, so differing
    // tops mean that a second title bar sits above the strip.
    const bool hasTitle = window.frameGeometry().top() != window.geometry().top();
    // The tolerance is open at its end: a centre at 21.5 passes, one at 22 fails.
    return {std::abs(closeCentre - stripCentre) < 2 && std::abs(zoomCentre - stripCentre) < 2 && !hasTitle,
            "Mitte " + numberText(closeCentre) + " / soll " + numberText(stripCentre) + ", Titel " +
                (hasTitle ? "an" : "aus")};
}

QPoint emptyPartOfStrip(const QWidget& window)
{
    return {window.width() - 150, int(stripCentre)};
}

/// The window manager has the last word on a window's size.
QCoro::Task<bool> reachSize(SelfTest& test, QSize size)
{
    co_return co_await waitUntil([&] { return test.mainWindow().windowHandle()->size() == size; });
}

QCoro::Task<> checkButtons(SelfTest& test)
{
    const Verdict before = trafficLightsCentered(test.mainWindow());
    test.check("Titelleiste: Ampel mittig in der Tab-Leiste", before.passed, before.detail);

    const QRect frame = test.mainWindow().geometry();
    // Both sides move inwards, so a window of 1000 by 700 becomes 920 by 640.
    const QRect smaller = frame.adjusted(40, 30, -40, -30);
    test.mainWindow().setGeometry(smaller);
    const bool isResized = co_await reachSize(test, smaller.size());
    const Verdict after = trafficLightsCentered(test.mainWindow());
    test.check("Titelleiste: nach Größenänderung weiter mittig", isResized && after.passed, after.detail);
    test.mainWindow().setGeometry(frame);
    co_await reachSize(test, frame.size());
}

QCoro::Task<> checkClickIntoStrip(SelfTest& test, QString name)
{
    const auto hasFileTab = [&] { return !test.manager().tabsOfKind<FileBrowserSession>().isEmpty(); };
    const bool clicked = co_await test.click("tab.sftp.new");
    co_await test.expect(name, [&] { return clicked && hasFileTab(); });
    QList<QUuid> opened;
    // Ids are gathered before the first tab is discarded, so no session pointer is used after its
    // tab may have gone. All file tabs go, because the check accepts any of them and a leftover
    // would let the next call pass without its click.
    for (const FileBrowserSession* browser : test.manager().tabsOfKind<FileBrowserSession>())
        opened << browser->id();
    for (const QUuid& id : opened)
        co_await discardTab(test, id);
    co_await test.click("tab.hosts");
}

/// Only a user who has left the double click at zooming expects the window to grow.
QCoro::Task<> checkDoubleClick(SelfTest& test)
{
    // An absent preference counts as "Maximize", so the zoom is then expected.
    const QString setting = Preferences::standard().text(titleBarDoubleClickKey).value_or("Maximize");
    const bool zooms = setting == "Maximize";
    const QSize size = test.mainWindow().size();
    co_await Input::click(&test.mainWindow(), emptyPartOfStrip(test.mainWindow()), Qt::LeftButton, 2);
    // With another setting the condition holds at once, and only the detail text shows that no
    // zoom was asked for.
    co_await test.expect(
        "Titelleiste: Doppelklick zoomt",
        [&] { return !zooms || (test.mainWindow().isMaximized() && test.mainWindow().width() > size.width()); },
        [&] { return "Einstellung " + setting; });
    test.mainWindow().showNormal();
    co_await reachSize(test, size);
    co_await test.activate(&test.mainWindow());
}

QCoro::Task<> checkWithoutFocus(SelfTest& test)
{
    const QPoint point = emptyPartOfStrip(test.mainWindow());
    // Taken while the main window still has the focus, as the colour that the same point must keep
    // once the other window is in front.
    const QColor withFocus = pixelAt(test.mainWindow(), point);

    QWidget other;
    other.setWindowTitle("Selbsttest-Hilfsfenster");
    other.setGeometry(60, 60, 300, 200);
    const bool isInFront = co_await test.activate(&other);
    const Verdict buttons = trafficLightsCentered(test.mainWindow());
    const bool showsStrip = pixelAt(test.mainWindow(), point) == withFocus;
    test.check("Titelleiste: ohne Fokus unverändert", isInFront && buttons.passed && showsStrip,
               "anderes Fenster vorn " + flagText(isInFront) + ", " + buttons.detail + ", durchsichtig " +
                   flagText(showsStrip));
    test.screenshot("01c-titelleiste-ohne-fokus");
    other.close();
    co_await test.activate(&test.mainWindow());
}

} // namespace

QCoro::Task<> runTitleBarSteps(SelfTest& test)
{
    test.screenshot("01-start");
    co_await checkButtons(test);
    test.screenshot("01b-titelleiste");
    co_await checkClickIntoStrip(test, "Titelleiste: Linksklick auf Tab kommt an");
    co_await checkDoubleClick(test);
    co_await checkWithoutFocus(test);
    co_await checkClickIntoStrip(test, "Titelleiste: Linksklick nach Fokuswechsel");
}

} // namespace qm::selftest
