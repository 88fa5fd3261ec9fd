/*
 * Checks the look of the app under changed settings. It lowers the window opacity and measures
 * that the host list and the separator lines stay opaque, then opens the settings window, clicks a
 * theme tile and waits for the choice to be stored. Between the two it removes the hosts "Zulu"
 * and "Alpha". Both checks hold the preference they change in a ScopedPreference, and the theme
 * check also puts the settings tab back and activates the main window again.
 */
#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/Pictures.h"
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/store/StoreError.h"

#include <QApplication>

namespace qm::selftest {

namespace {

// Just below 1, so that a small rounding loss still passes, while the 0.6 set by
// checkOpaqueHostList() clearly fails.
constexpr double opaque = 0.99;
const QString chosenTheme = "Night Owl";

/// A window beside the main one that says of itself that it holds the settings.
QWidget* settingsWindow(const SelfTest& test)
{
    // windowType() compares the type without the other window flags, so dialogs, popups and tool
    // tips drop out even if their object name mentions settings.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != &test.mainWindow() && window->windowType() == Qt::Window &&
            window->objectName().contains("settings", Qt::CaseInsensitive))
            return window;
    }
    return nullptr;
}

QString describeWindows()
{
    // One entry per visible window, as title|objectName|, with "-" for an empty object name.
    QStringList descriptions;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            descriptions << window->windowTitle() + '|' +
                                (window->objectName().isEmpty() ? QString("-") : window->objectName()) + '|';
    }
    return descriptions.join(", ");
}

QCoro::Task<> checkOpaqueHostList(SelfTest& test)
{
    const ScopedPreference keep(settings::windowOpacity.key);
    settings::windowOpacity.set(0.6);
    // The alphas below are read once and not polled, so the new opacity needs time to be painted
    // first.
    co_await delay(1s);

    test.check("Transparenz: Host-Liste bleibt deckend", alpha("section.Test-Gruppe", 2) > opaque,
               numberText(alpha("section.Test-Gruppe", 2)));
    const double sidebarLine = alpha("sidebar.separator", 0.5);
    const double tabStripLine = alpha("tabstrip.divider", 300);
    test.check("Transparenz: Trennlinien deckend (kein Durchscheinen)", sidebarLine > opaque && tabStripLine > opaque,
               "Seitenleiste " + numberText(sidebarLine) + ", Tab-Leiste " + numberText(tabStripLine));
    test.screenshot("15c-transparenz-hosts");
}

void removeExtraHosts(SelfTest& test)
{
    try {
        // A name that is not found is skipped. The try encloses the whole loop, so if removing
        // "Zulu" throws, "Alpha" is not tried either.
        for (const char* name : {"Zulu", "Alpha"}) {
            if (const std::optional<Host> host = test.findHost(name))
                test.context().remove<Host>(host->id);
        }
    } catch (const StoreError&) {
        // The run goes on with the two hosts still in the test group.
    }
}

// The window can be destroyed while this coroutine is suspended. The QPointer then turns null,
// which is why it is tested again after the waits.
QCoro::Task<> chooseTheme(SelfTest& test, QPointer<QWidget> window)
{
    co_await delay(1s);
    // The click must land in this window: no other has theme tiles, but the check should not rely on it.
    const QString tileID = "theme." + chosenTheme;
    const auto tile = SelfTestFrames::find(tileID);
    bool isClicked = false;
    if (window && tile && tile->widget->window() == window)
        isClicked = co_await test.click(tileID);
    test.check("Klick Theme-Kachel '" + chosenTheme + "'", isClicked);
    const bool isStored = co_await waitUntil([&] { return settings::terminalTheme.get() == chosenTheme; }, 2s);
    test.check("Theme gespeichert", isStored);
    if (window)
        test.screenshotWindow(*window, "16-einstellungen-themes");
}

QCoro::Task<> checkThemeChoice(SelfTest& test)
{
    const ScopedPreference keepTheme(settings::terminalTheme.key);
    // Otherwise a user's own choice of that theme would pass the check without any click.
    if (settings::terminalTheme.get() == chosenTheme)
        settings::terminalTheme.remove();
    QuillmoorApp& app = test.app();
    const int previousTab = app.settingsTab();
    // Chosen before the window opens, because chooseTheme() looks for its tile without switching
    // tabs.
    app.setSettingsTab(1);

    co_await test.press(Shortcut::Settings);
    const bool isOpen = co_await waitUntil([&] { return settingsWindow(test) != nullptr; }, 5s);
    if (!isOpen)
        test.log("       Fenster: " + describeWindows());
    // Null if the window never came. The theme checks are then skipped, but the tab is still put
    // back below.
    const QPointer<QWidget> window = settingsWindow(test);
    test.check("Einstellungen öffnen", isOpen);
    if (window) {
        co_await chooseTheme(test, window);
        app.setSettingsTab(0);
        if (window)
            window->close();
    }
    app.setSettingsTab(previousTab);
    co_await test.activate(&test.mainWindow());
}

} // namespace

QCoro::Task<> runLookSteps(SelfTest& test)
{
    co_await checkOpaqueHostList(test);
    removeExtraHosts(test);
    co_await checkThemeChoice(test);
}

} // namespace qm::selftest
