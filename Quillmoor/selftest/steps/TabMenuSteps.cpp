/*
 * Works a tab's context menu: it duplicates a local terminal, checks the place and selection of
 * the copy, and closes the copy through the same menu. Two local tabs are opened first and the
 * left one is duplicated. If no copy appears, the checks on it are skipped, but both local tabs
 * are still discarded.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/tabs/SessionManager.h"

namespace qm::selftest {

namespace {

// Positions in the tab's menu, handed to chooseMenuItem(). They must be changed along with the
// order of the menu.
constexpr int duplicateItem = 1;
constexpr int closeItem = 2;

QCoro::Task<WatchedTab> checkDuplicate(SelfTest& test, WatchedTab original)
{
    // Counted before the menu is used, since waitForSession() below waits for one session more.
    const int before = int(test.manager().tabsOfKind<TerminalSession>().size());
    const bool clicked = co_await test.rightClick(original.identifier());
    test.check("Tab-Menü: Rechtsklick", clicked);
    test.screenshot("16c-tab-menue");
    co_await test.chooseMenuItem(duplicateItem);

    const WatchedTab copy = co_await waitForSession(test, before + 1);
    const QList<QUuid>& order = test.manager().order();
    // In the order local, copy, last the entry after local is the copy; a copy added at the end
    // would leave last there. Past the end, value() gives a null id instead of failing.
    const bool isRight = copy && order.value(order.indexOf(original.id()) + 1) == copy.id();
    const bool isSelected = test.manager().selection() == copy.id();
    test.check("Tab-Menü: Duplizieren öffnet neuen Tab rechts daneben", isRight && isSelected,
               "neu " + flagText(bool(copy)) + ", rechts " + flagText(isRight) + ", gewählt " + flagText(isSelected));
    co_return copy;
}

QCoro::Task<> checkClose(SelfTest& test, WatchedTab tab)
{
    co_await test.rightClick(tab.identifier());
    co_await test.chooseMenuItem(closeItem);
    co_await test.expect("Tab-Menü: Schließen", [&] { return !test.manager().tab(tab.id()); });
}

} // namespace

QCoro::Task<> runTabMenuSteps(SelfTest& test)
{
    co_await test.click("tab.hosts");
    const WatchedTab local = &TerminalSession::openLocal(test.manager());
    // With a tab behind it, "right beside it" differs from "at the end".
    const WatchedTab last = &TerminalSession::openLocal(test.manager());
    co_await waitForPrompt(last);
    const WatchedTab copy = co_await checkDuplicate(test, local);
    if (copy) {
        co_await expectState(test, "Tab-Menü: Duplikat verbindet", copy, State::connected);
        co_await checkClose(test, copy);
    }
    co_await discardTab(test, last.id());
    co_await discardTab(test, local.id());
}

} // namespace qm::selftest
