/*
 * Opens, uses and closes terminal tabs through the user interface: a local shell, the tab of
 * "Key-Host" and a second tab to the same host. The session counts build on one another. The local
 * tab is closed again, so openKeyHostTab() waits for one session, and the second tab makes two.
 * openKeyHostTab() also records the tab's id for later steps, and closeKeyHostTab() expects that
 * no terminal is left.
 */
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/ui/Symbols.h"

#include <QIcon>

namespace qm::selftest {

namespace {

bool showsApplicationIcon(const QWidget& window)
{
    constexpr int side = 32;
    const QImage shown = window.windowIcon().pixmap(side).toImage();
    // Two empty icons would be equal as well, so the centre pixel must show something before the
    // images are compared.
    return !shown.isNull() && shown.pixelColor(shown.rect().center()).alpha() > 0 &&
           shown == applicationIcon().pixmap(side).toImage();
}

} // namespace

QCoro::Task<> runLocalTerminalSteps(SelfTest& test)
{
    co_await test.checkClick("Doppelklick 'Lokales Terminal'", "host.local", 2);
    const WatchedTab tab = co_await waitForSession(test, 1);
    // A local shell belongs to no host, so a tab with a host id would be the wrong one.
    co_await test.expect("lokale Shell läuft", [&] { return tab.is(State::connected) && !tab->hostID(); });
    if (!tab)
        co_return;

    co_await waitForPrompt(tab);
    const Capture output(tab->outputTap);
    // The shell works out 42, so the echo of the typed line cannot pass for the answer.
    tab.sendLine("echo QM_LOCAL_$((6*7)) $TERM");
    co_await test.expect(
        "lokale Shell antwortet", [&] { return output.contains("QM_LOCAL_42 xterm-256color"); },
        [&] { return output.tail(160); });
    test.screenshot("05b-lokal");
    const bool isClosed = co_await closeTab(test, tab);
    test.check("X schließt lokalen Tab (Strg+D)", isClosed);
}

QCoro::Task<> openKeyHostTab(SelfTest& test)
{
    test.check("App-Icon gesetzt", showsApplicationIcon(test.mainWindow()));
    co_await test.checkClick("Doppelklick auf Host-Zeile", "host.row.Key-Host", 2);
    const WatchedTab tab = co_await waitForSession(test, 1);
    // The id is kept only if the tab really belongs to "Key-Host"; otherwise later steps would
    // work on a wrong tab.
    if (test.check("Tab geöffnet", tab && tab->hostID() == test.host("Key-Host").id))
        test.keyHostTabID = tab.id();
}

QCoro::Task<> runSecondTabSteps(SelfTest& test)
{
    co_await test.checkClick("Klick Tab 'Hosts'", "tab.hosts");
    // With the host list in front no session tab is selected, so the selection is empty.
    co_await test.expect("Hosts-Tab aktiv", [&] { return !test.manager().selection(); });
    test.screenshot("09-zurueck-zu-hosts");
    co_await test.checkClick("Doppelklick zweiter Tab", "host.row.Key-Host", 2);
    const WatchedTab tab = co_await waitForSession(test, 2);
    if (!test.check("zweiter Tab offen", bool(tab)))
        co_return;

    // The size must match both the host's record and the first tab.
    test.check("zweiter Tab: Schriftgröße vom Host übernommen",
               tab->fontSize() == test.host("Key-Host").fontSize && tab->fontSize() == keyHostTab(test)->fontSize(),
               numberText(tab->fontSize()));
    const bool isConnected = co_await expectState(test, "zweiter Tab: kein TOFU (Key bekannt)", tab, State::connected);
    if (isConnected)
        co_await waitForPrompt(tab);
    test.screenshot("10-zwei-tabs");
    const bool isClosed = co_await closeTab(test, tab);
    test.check("Klick X am aktiven Tab", isClosed);
    // One session left is not enough: it must be the first tab, not the second, that has stayed.
    co_await test.expect("Tab geschlossen",
                         [&] { return test.manager().tabsOfKind<TerminalSession>().size() == 1 && keyHostTab(test); });
}

QCoro::Task<> closeKeyHostTab(SelfTest& test)
{
    const WatchedTab tab = keyHostTab(test);
    const bool isClosed = co_await closeTab(test, tab);
    co_await test.expect("alle Tabs zu",
                         [&] { return isClosed && test.manager().tabsOfKind<TerminalSession>().isEmpty(); });
}

} // namespace qm::selftest
