/*
 * Checks the font shortcuts in the key host's terminal, the size saved at the host and how that
 * size ranks against the general setting. The order matters: checkFontKeys leaves the host with a
 * size of its own, which checkOwnSizeAgainstSetting needs before it resets it.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/settings/Settings.h"
#include "QuillmoorTerminal/view/TerminalView.h"

namespace qm::selftest {

namespace {

QCoro::Task<> checkFontKeys(SelfTest& test, WatchedTab tab)
{
    // The checks are relative to this size. Starting at 13, two steps up must give 15 and one down
    // 14, and 14 is then what the host must have stored.
    const double first = tab->fontSize();
    co_await test.press(Shortcut::FontLarger);
    co_await test.press(Shortcut::FontLarger);
    co_await test.expect(
        "⌘+ vergrößert", [&] { return tab->fontSize() == first + 2; },
        [&] { return numberText(first) + " → " + numberText(tab->fontSize()); });
    co_await test.press(Shortcut::FontSmaller);
    co_await test.expect(
        "⌘− verkleinert", [&] { return tab->fontSize() == first + 1; }, [&] { return numberText(tab->fontSize()); });
    test.check("Größe am Host gespeichert", test.host("Key-Host").fontSize == first + 1);
}

QCoro::Task<> checkOwnSizeAgainstSetting(SelfTest& test, WatchedTab tab)
{
    const ScopedPreference keep(settings::terminalFontSize.key);
    const auto size = [&] { return numberText(tab->fontSize()); };
    const double own = tab->fontSize();
    // Has to differ from the tab's own size, or the check could not tell which of the two applies:
    // 14 gives 12, anything else gives 14.
    const double setting = own == 14 ? 12 : 14;
    const bool isSet = settings::terminalFontSize.set(setting);
    // A fixed wait, because the check is that nothing changes and there is no event to wait for.
    co_await delay(800ms);
    test.check("eigene Größe hat Vorrang vor der Einstellung", isSet && tab->fontSize() == own, size());

    co_await test.press(Shortcut::FontReset);
    co_await test.expect(
        "⌘0 zurück zur Einstellung", [&] { return tab->fontSize() == setting && test.host("Key-Host").fontSize == 0; },
        size);
    // Works only after the reset above, while the host has no size of its own. 18 is neither 12
    // nor 14, so the old setting cannot pass for the new one.
    settings::terminalFontSize.set(18);
    co_await test.expect(
        "Einstellung wirkt auf offenes Terminal",
        [&] { return tab->fontSize() == 18 && tab->terminal().fontSize() == 18; }, size);
}

} // namespace

QCoro::Task<> runFontSteps(SelfTest& test)
{
    const WatchedTab tab = keyHostTab(test);
    const double first = tab->fontSize();
    co_await test.checkClick("Klick ins Terminal", "terminal");
    co_await checkFontKeys(test, tab);
    co_await checkOwnSizeAgainstSetting(test, tab);
    // The second tab is to start with this size.
    tab->setFontSize(first + 1);
    // Only for the picture: tmux draws itself anew.
    co_await delay(500ms);
    test.screenshot("08-schrift");
}

} // namespace qm::selftest
