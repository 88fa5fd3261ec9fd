/*
 * Fills the menus with items that act on whichever tab is current when they are triggered. Two
 * helpers wrap the actions: one looks up the active terminal session, the other the selected tab
 * of whatever kind. The tab and sync items also update whether they are enabled, while the others
 * stay enabled and do nothing when they find no session.
 */
#include "Quillmoor/terminal/TerminalCommands.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Shortcuts.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm::TerminalCommands {
namespace {

std::function<void()> onActiveSession(SessionManager& sessions, std::function<void(TerminalSession&)> action)
{
    // The session is looked up at the moment of the click, so the item never holds on to a tab
    // that has closed. The manager is held by reference and must outlive the item.
    return [&sessions, action = std::move(action)] {
        if (TerminalSession* session = sessions.activeTabOfKind<TerminalSession>())
            action(*session);
    };
}

std::function<void()> onSelection(SessionManager& sessions, void (SessionManager::*action)(QUuid))
{
    // Takes a member function that wants an id, and calls it only while something is selected.
    return [&sessions, action] {
        if (sessions.selection())
            (sessions.*action)(*sessions.selection());
    };
}

void addTabItems(Menu& menu, SessionManager& sessions)
{
    QAction* close =
        menu.addItem(Tr::tr("Tab schließen"), Shortcut::CloseTab, onSelection(sessions, &SessionManager::close));
    QAction* reconnect = menu.addItem(Tr::tr("Neu verbinden"), Shortcut::Reconnect,
                                      onActiveSession(sessions, [](TerminalSession& session) { session.connect(); }));
    QAction* disconnect = menu.addItem(Tr::tr("Trennen"), onActiveSession(sessions, &TerminalSession::teardown));
    QAction* duplicate = menu.addItem(Tr::tr("Tab duplizieren"), Shortcut::DuplicateTab,
                                      onSelection(sessions, &SessionManager::duplicate));
    // A key that is held a moment too long must not close or open a whole row of tabs.
    close->setAutoRepeat(false);
    duplicate->setAutoRepeat(false);

    // The actions are captured by value because the lambda outlives this function. Close and
    // duplicate work for tabs of other kinds too; the other two need a terminal session.
    const auto enable = [=, &sessions] {
        close->setEnabled(sessions.activeTab());
        duplicate->setEnabled(sessions.activeTab());
        reconnect->setEnabled(sessions.activeTabOfKind<TerminalSession>());
        disconnect->setEnabled(sessions.activeTabOfKind<TerminalSession>());
    };
    // With the menu as context the connection ends when the menu is deleted.
    QObject::connect(&sessions, &SessionManager::selectionChanged, &menu, enable);
    // The signal tells only of later changes, so the first state is set here.
    enable();
}

void addSyncItem(Menu& menu)
{
    QAction* sync =
        menu.addItem(Tr::tr("Jetzt synchronisieren"), Shortcut::SyncNow, [] { SyncMonitor::shared().syncNow(); });
    sync->setAutoRepeat(false);
    // Both the run and the user's setting have to allow syncing, or the item is disabled.
    follow(settings::syncSettings, sync,
           [sync] { sync->setEnabled(ThisRun::cloudEnabled() && settings::syncSettings.get()); });
}

void addNavigationItems(Menu& menu, SessionManager& sessions)
{
    menu.addItem(Tr::tr("Nächster Tab"), Shortcut::NextTab, [&sessions] { sessions.cycle(true); });
    menu.addItem(Tr::tr("Vorheriger Tab"), Shortcut::PreviousTab, [&sessions] { sessions.cycle(false); });
    for (int number = 1; number <= 9; ++number) {
        // The numbers count from 1 and the tabs from 0: number 1 selects index 0, which is named
        // after the hosts, and number 9 selects index 8.
        menu.addItem(number == 1 ? Tr::tr("Hosts") : Tr::tr("Tab %1").arg(number), tabShortcut(number),
                     [&sessions, number] { sessions.selectTab(number - 1); });
    }
}

} // namespace

void addFontItems(Menu& menu, SessionManager& sessions)
{
    const auto stepping = [&](FontStep step) {
        // The step is copied into the action, which is kept in the menu after this function has
        // returned.
        return onActiveSession(sessions, [step](TerminalSession& session) { session.stepFontSize(step); });
    };
    menu.addItem(Tr::tr("Schrift größer"), Shortcut::FontLarger, stepping(FontStep::larger));
    menu.addItem(Tr::tr("Schrift kleiner"), Shortcut::FontSmaller, stepping(FontStep::smaller));
    menu.addItem(Tr::tr("Originalgröße"), Shortcut::FontReset, stepping(FontStep::reset));
    // Ends the group, so what the caller adds next stands apart from it.
    menu.addSeparator();
}

void addSessionItems(Menu& menu, SessionManager& sessions)
{
    addTabItems(menu, sessions);
    menu.addSeparator();
    addSyncItem(menu);
    menu.addSeparator();
    addNavigationItems(menu, sessions);
}

} // namespace qm::TerminalCommands
