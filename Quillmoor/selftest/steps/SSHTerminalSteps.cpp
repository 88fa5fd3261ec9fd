/*
 * Takes the open tab of "Key-Host" from the trust question to a working tmux session and checks it
 * on the way: stored host key, highlighting, detected system, transparency and automatic
 * reconnection. The order is fixed, since nothing can be typed before the key is trusted, and the
 * reconnect check cuts the connection and so comes last. The capture of the output is made before
 * the trust dialog is answered, so that it holds the start of tmux.
 */
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/Pictures.h"
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/settings/Settings.h"
#include "QuillmoorTerminal/view/TerminalView.h"

namespace qm::selftest {

namespace {

// Each fragment is an ANSI colour sequence with the text right behind it, for example 36 for cyan
// or 31 for red. It matches only where the colour begins exactly at that text.
constexpr std::array colouredFragments{"\x1b[36m192.168.1.10",         "\x1b[32mok",      "\x1b[31merror",
                                       "\x1b[94m/etc/ssh/sshd_config", "\x1b[33mWARNUNG", "\x1b[35m42"};

/// What is typed while tmux starts can get lost; it is ready once it has taken the screen.
QCoro::Task<> waitForTmux(Capture output)
{
    co_await waitUntil([&] { return output.contains(Capture::fullScreenOn); });
}

QCoro::Task<> checkTrust(SelfTest& test, WatchedTab tab)
{
    co_await expectState(test, "TOFU-Dialog erscheint", tab, State::awaitingTrust);
    test.screenshot("06-tofu");
    co_await test.checkClick("Klick 'Vertrauen'", "trust.accept");
    co_await expectState(test, "Verbunden (Key aus Gruppe)", tab, State::connected);
    const QString pattern = knownHostsPattern(test.host("Key-Host"));
    // Exactly one record: none means the key was not stored, two would mean it was stored twice.
    test.check("Known Host gespeichert", KeyService::knownHostRecords(pattern, test.context()).size() == 1);
}

QCoro::Task<> checkTmux(SelfTest& test, WatchedTab tab, Capture output)
{
    co_await waitForTmux(output);
    // The shell gives "ja" only if TMUX is set and works out 42, so the echo of the typed line
    // cannot match. Without tmux the answer would be QM_TMUX=_42.
    tab.sendLine("echo QM_TMUX=${TMUX:+ja}_$((6*7))");
    co_await test.expect(
        "tmux aktiv (Auto-Attach)", [&] { return output.contains("QM_TMUX=ja_42"); }, [&] { return output.tail(200); });
}

QCoro::Task<> checkHighlighting(SelfTest& test, WatchedTab tab)
{
    const Capture shown(tab->shownTap);
    tab.sendLine("clear; echo 'ping 192.168.1.10 ok'; echo 'error: /etc/ssh/sshd_config'; "
                 "echo 'WARNUNG 42 Dateien, 1.5G'");
    const auto isColoured = [&] {
        // In the typed command a quote stands before the word. The line break thus waits for the
        // printed line and not for the echo of the command.
        return tab->terminal().screenText().contains("\nWARNUNG") &&
               std::ranges::all_of(colouredFragments, [&](const char* fragment) { return shown.contains(fragment); });
    };
    co_await test.expect("Hervorhebung IP/ok/Fehler/Pfad/Warnung/Zahl", isColoured, [&] { return shown.tail(700); });
    test.screenshot("07-terminal-hervorhebung");
}

QCoro::Task<> checkDetectedOS(SelfTest& test)
{
    co_await test.expect("OS erkannt", [&] { return !test.host("Key-Host").detectedOSRaw.isEmpty(); });
}

QCoro::Task<> checkAlphaBesideTerminal(SelfTest& test, QString name, double expected, double tolerance)
{
    // Measured anew at each poll. With 0.7 and a tolerance of 0.06, values between 0.64 and 0.76
    // pass.
    co_await test.expect(
        name, [&] { return std::abs(alpha("terminal", -4) - expected) < tolerance; },
        [] { return numberText(alpha("terminal", -4)); });
}

QCoro::Task<> checkTransparency(SelfTest& test, WatchedTab tab)
{
    const ScopedPreference keep(settings::windowOpacity.key);
    const auto ownAlpha = [&] { return tab->terminal().backgroundColor().alphaF(); };
    settings::windowOpacity.set(0.7);
    co_await test.expect("Transparenz: Fenster durchsichtig", [&] { return !test.mainWindow().isOpaque(); });
    // A terminal background of its own would add to the window's: 0.7 over 0.7 gives 1 - 0.3 * 0.3
    // = 0.91, far from the 0.7 expected next.
    co_await test.expect(
        "Transparenz: Terminal malt keinen eigenen Hintergrund", [&] { return ownAlpha() < 0.01; },
        [&] { return numberText(ownAlpha()); });
    co_await checkAlphaBesideTerminal(test, "Transparenz: Deckkraft im Terminal ≈ 0,7", 0.7, 0.06);
    test.screenshot("07b-transparenz");
    settings::windowOpacity.set(0.95);
    // The tolerance is smaller here: 0.92 to 0.98 passes, so a fully opaque window at 1 does not.
    co_await checkAlphaBesideTerminal(test, "Transparenz 5 % sichtbar", 0.95, 0.03);
    settings::windowOpacity.set(1);
    co_await test.expect("Transparenz aus: Fenster deckend",
                         [&] { return test.mainWindow().isOpaque() && alpha("terminal", -4) == 1; });
}

QCoro::Task<> checkReconnect(SelfTest& test, WatchedTab tab)
{
    const auto state = [&] { return tab.stateText(); };
    // Closes the client beneath the session, so that the tab has to notice the loss itself.
    if (tab->connected())
        tab->connected()->client->close();
    const bool wasLost = co_await test.expect(
        "Verlust erkannt, Neuversuch geplant", [&] { return tab->autoReconnecting(); }, state);
    // A new capture, because the earlier one already holds the first start of tmux and
    // waitForTmux() would return at once.
    const Capture output(tab->outputTap);
    test.screenshot("07c-reconnect");
    // Without wasLost, a tab that had never lost its connection would pass here at once.
    co_await test.expect(
        "automatisch wieder verbunden", [&] { return wasLost && tab.is(State::connected) && !tab->autoReconnecting(); },
        state);

    co_await waitForTmux(output);
    tab.sendLine("echo QM_R=${TMUX:+ja}");
    co_await test.expect(
        "nach Reconnect wieder in tmux", [&] { return output.contains("QM_R=ja"); }, [&] { return output.tail(120); });
}

} // namespace

QCoro::Task<> runSSHTerminalSteps(SelfTest& test)
{
    const WatchedTab tab = keyHostTab(test);
    const Capture output(tab->outputTap);
    co_await checkTrust(test, tab);
    co_await checkTmux(test, tab, output);
    co_await checkHighlighting(test, tab);
    co_await checkDetectedOS(test);
    co_await checkTransparency(test, tab);
    co_await checkReconnect(test, tab);
}

} // namespace qm::selftest
