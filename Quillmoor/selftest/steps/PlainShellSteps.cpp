/*
 * Tests a host that runs a plain shell without tmux. It checks that output is highlighted on the
 * normal screen but not in full-screen mode, and that an ended tab closes by itself only when the
 * setting asks for it. Without a configured local host it does nothing. The first tab goes through
 * connectTrusting(); the tabs of checkEndedTab() only wait for the connection and so must come
 * later.
 */
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/tabs/SessionManager.h"

namespace qm::selftest {

namespace {

constexpr auto redError = "\x1b[31merror";
/// An ended tab that is to close by itself does so after three seconds.
constexpr auto autoCloseWatch = 4500ms;
// Both times lie beyond the three seconds: 1.5 s of margin for a tab that must stay, 3 s for one
// that must go.
constexpr auto autoCloseLimit = 6s;

void createHost(SelfTest& test, const Config::Target& target)
{
    Host host("Lokal", target.address, target.port, target.user);
    host.keyID = test.testKeyID;
    // Set on the host itself, so that no inherited value can turn tmux on.
    host.tmuxModeRaw = rawValue(InheritableToggle::off);
    test.context().insert(host);
}

QCoro::Task<> checkHighlighting(SelfTest& test, WatchedTab tab)
{
    const Capture normal(tab->shownTap);
    tab.sendLine("echo 'normal error 10.0.0.1'");
    co_await test.expect(
        "ohne tmux: Hervorhebung an", [&] { return normal.contains(redError); }, [&] { return normal.tail(200); });

    const Capture full(tab->shownTap);
    // In the raw string \033 stays four plain characters, which only the remote printf turns into
    // an escape. The echo of the typed line therefore cannot end the wait for fullScreenOff too
    // early.
    tab.sendLine(R"(printf '\033[?1049h'; echo 'alt error 10.0.0.1'; sleep 0.5; printf '\033[?1049l')");
    co_await waitUntil([&] { return full.contains(Capture::fullScreenOff); });
    const QString text = full.fullScreenText();
    test.check("Vollbildmodus: Hervorhebung aus", text.contains("alt error 10.0.0.1") && !text.contains(redError),
               full.tail(200));
}

QCoro::Task<> checkEndedTab(SelfTest& test, bool closesItself)
{
    const ScopedPreference keep(settings::autoCloseEnded.key);
    settings::autoCloseEnded.set(closesItself);
    const WatchedTab tab = openTab(test, "Lokal");
    // Asks the manager by id at each call, since the tab may be gone by then.
    const auto isListed = [&] { return test.manager().tab(tab.id()) != nullptr; };
    const bool isConnected = co_await waitUntil([&] { return tab.is(State::connected); });
    if (!isConnected) {
        test.check("6c verbunden", false);
        co_return;
    }

    co_await waitForPrompt(tab);
    tab.sendLine("exit");
    co_await expectState(test, "exit beendet die Sitzung", tab, State::closed);
    if (closesItself) {
        // Read right after the session has ended, while the three seconds are still running.
        test.check("Tab noch da (Wartezeit)", isListed());
        const bool hasClosed = co_await waitUntil([&] { return !isListed(); }, autoCloseLimit);
        test.check("Tab schließt von selbst", hasClosed);
    } else {
        co_await delay(autoCloseWatch);
        test.check("ohne Einstellung bleibt der Tab", isListed());
        // With the setting off nothing else removes the tab, so it is discarded here.
        co_await discardTab(test, tab.id());
    }
}

} // namespace

QCoro::Task<> runPlainShellSteps(SelfTest& test)
{
    if (!test.config().localHost)
        co_return;
    createHost(test, *test.config().localHost);
    const WatchedTab tab = openTab(test, "Lokal");
    const bool isConnected = co_await connectTrusting(test, tab);
    test.check("Lokal ohne tmux verbunden", isConnected, tab.stateText());
    co_await waitForPrompt(tab);
    co_await checkHighlighting(test, tab);
    const bool isClosed = co_await closeTab(test, tab);
    test.check("X schließt Tab (Strg+D)", isClosed);

    co_await checkEndedTab(test, false);
    co_await checkEndedTab(test, true);
}

} // namespace qm::selftest
