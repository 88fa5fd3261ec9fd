/*
 * Tests the host list: the form for a new host, the port field, sorting by drag and by direct
 * calls, and the group menu that opens all hosts of a group. addHosts puts Zulu and Alpha into the
 * group of Key-Host, and the later steps work with these three. The orders are read from the
 * stored hosts through groupHostNames, not from the screen. runHostListSteps has to keep its
 * order, since each step starts from the hosts the one before has left.
 */
#include "Quillmoor/hostrules/HostOrder.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/tabs/SessionManager.h"

#include <QDialog>
#include <QLineEdit>

namespace qm::selftest {

namespace {

std::optional<QUuid> testGroupID(const SelfTest& test)
{
    return test.host("Key-Host").groupID;
}

QStringList groupHostNames(const SelfTest& test)
{
    QStringList names;
    // Sorts first and filters afterwards, so the names come out in the order of the list. Key-Host
    // has to be in a group; with an empty group id, all hosts without a group would match.
    for (const Host& host : sortHosts(test.context().all<Host>())) {
        if (host.groupID == testGroupID(test))
            names << host.name;
    }
    return names;
}

void checkOrder(SelfTest& test, const QString& name, const QStringList& expected)
{
    const QStringList names = groupHostNames(test);
    test.check(name, names == expected, listText(names));
}

QStringList editableTexts(const QWidget* view)
{
    QStringList texts;
    // Without a sheet the list is empty, so the check that uses the texts fails instead of
    // reaching through a null pointer.
    for (const QLineEdit* field : view ? view->findChildren<QLineEdit*>() : QList<QLineEdit*>()) {
        if (field->isVisible() && !field->isReadOnly())
            texts << field->displayText();
    }
    return texts;
}

QCoro::Task<> waitForSheet(SelfTest& test)
{
    co_await waitUntil([&] { return test.sheet() && test.sheet()->isActiveWindow(); });
}

QCoro::Task<> checkNewHostForm(SelfTest& test)
{
    co_await test.checkClick("Klick '+ Host'", "hosts.add");
    co_await waitForSheet(test);
    test.screenshotSheet("15-hostformular");
    const bool isClosed = co_await test.escapeFromSheet();
    test.check("Host-Formular mit Esc geschlossen", isClosed);
}

void addHosts(SelfTest& test)
{
    // Zulu is inserted before Alpha, so the order of insertion cannot pass for the alphabetical
    // one.
    for (Host host : {Host("Zulu", "127.0.0.50", 4576, "x"), Host("Alpha", "127.0.0.51", 22, "x")}) {
        host.groupID = testGroupID(test);
        test.context().insert(host);
    }
    checkOrder(test, "Standard: alphabetisch", {"Alpha", "Key-Host", "Zulu"});
}

QCoro::Task<> checkPortDisplay(SelfTest& test)
{
    co_await test.checkClick("Klick Stift (Bearbeiten) bei 'Zulu'", "host.edit.Zulu");
    co_await waitForSheet(test);
    const QStringList texts = editableTexts(test.sheet());
    // 4576 has four digits, so a number format with German thousands separators would turn it into
    // "4.576".
    test.check("Port zeigt 4576 (ohne Punkt)", texts.contains("4576") && !texts.contains("4.576"), listText(texts));
    test.screenshotSheet("15b-port");
    co_await test.escapeFromSheet();
}

QCoro::Task<> checkDrag(SelfTest& test)
{
    const bool isDragged = co_await test.drag("host.row.Zulu", "host.row.Alpha");
    co_await test.expect(
        "Drag & Drop löst Umsortieren aus", [&] { return isDragged && groupHostNames(test).value(0) == "Zulu"; },
        [&] { return listText(groupHostNames(test)); });
}

void checkOrdering(SelfTest& test)
{
    ModelContext& context = test.context();
    const std::optional<QUuid> group = testGroupID(test);
    const QUuid alpha = test.host("Alpha").id;
    // Clears whatever order the drag has left, so the moves below start from Alpha, Key-Host,
    // Zulu.
    resetHostOrder(group, context);
    // Puts Zulu in front of Alpha; Key-Host keeps its place behind them.
    moveHost(test.host("Zulu").id, group, alpha, context);
    checkOrder(test, "Sortierung: Zulu vor Alpha", {"Zulu", "Alpha", "Key-Host"});
    // With no group given, Alpha leaves the group and only Key-Host and Zulu remain, hence the
    // size of 2.
    moveHost(alpha, std::nullopt, std::nullopt, context);
    test.check("Verschieben in 'Ohne Gruppe'", !test.host("Alpha").groupID && groupHostNames(test).size() == 2);
    resetHostOrder(group, context);
    checkOrder(test, "Alphabetisch zurücksetzen", {"Key-Host", "Zulu"});
    // Brings Alpha back, because checkGroupMenu expects three hosts in the group.
    moveHost(alpha, group, std::nullopt, context);
}

QCoro::Task<> checkGroupMenu(SelfTest& test)
{
    const qsizetype before = test.manager().tabsOfKind<TerminalSession>().size();
    // Skips the tabs that were open before the click. This relies on new sessions being added at
    // the end of the list.
    const auto opened = [&] { return test.manager().tabsOfKind<TerminalSession>().mid(before); };
    co_await test.checkClick("Klick Gruppen-Menü '…'", "group.menu.Test-Gruppe");
    co_await test.chooseMenuItem(1);
    co_await test.expect(
        "'Alle Hosts öffnen' öffnet 3 Tabs", [&] { return opened().size() == 3; },
        [&] { return "Tabs: " + QString::number(opened().size()); });

    // All sessions are collected before the first tab is closed, since closing suspends the
    // coroutine and the manager's list shrinks meanwhile.
    QList<WatchedTab> tabs;
    for (TerminalSession* session : opened()) {
        session->teardown();
        tabs.append(session);
    }
    for (const WatchedTab& tab : tabs)
        co_await closeTab(test, tab);
}

} // namespace

QCoro::Task<> runHostListSteps(SelfTest& test)
{
    co_await test.click("tab.hosts");
    co_await checkNewHostForm(test);
    addHosts(test);
    co_await checkPortDisplay(test);
    co_await checkDrag(test);
    checkOrdering(test);
    co_await checkGroupMenu(test);
    co_await test.click("tab.hosts");
}

} // namespace qm::selftest
