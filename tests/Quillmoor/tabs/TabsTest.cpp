/*
 * Drives the session manager, the tab strip, the key monitor and the session menu together, and
 * checks the order and selection of tabs that result. Some tests call the manager directly; others
 * send keys to whichever widget has the focus, and so must activate a window first. An empty
 * selection stands for the home tab.
 */
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/tabs/KeyMonitor.h"
#include "Quillmoor/tabs/TabStrip.h"
#include "Quillmoor/terminal/TerminalCommands.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Menu.h"
#include "tests/Quillmoor/terminal/SessionFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace qm::test {
namespace {

class Tabs : public SessionFixture {
protected:
    /// Tabs for a host without a user: they never connect, and close at once.
    QList<QUuid> open(int count)
    {
        const Host host = add(Host("Ein Server mit langem Namen", "nas", 22, ""));
        while (count-- > 0)
            TerminalSession::open(sessions, host);
        // This is the whole order, including tabs that were open before the call; a caller that
        // had one already must take last().
        return sessions.order();
    }

    static void activate(QWidget* window)
    {
        window->resize(800, 500);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(eventually([&] { return window->isActiveWindow(); }));
    }

    // The target is looked up at each press, so one key may move the focus for the next. Without
    // an active window there is no focus widget to send to.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST_F(Tabs, ClosingMovesTheSelectionToTheNeighbour)
{
    // With tabs 0 to 3 and tab 1 selected, closing 0 leaves the selection alone and closing 1
    // moves it right to 2. Closing 3, the last in the strip, has no right neighbour and falls back
    // to 2. The second close of tab 2 has an id that is already gone and changes nothing.
    const QList<QUuid> ids = open(4);
    sessions.setSelection(ids[1]);
    sessions.close(ids[0]);
    EXPECT_EQ(sessions.selection(), ids[1]);
    sessions.close(ids[1]);
    EXPECT_EQ(sessions.selection(), ids[2]);
    sessions.setSelection(ids[3]);
    sessions.close(ids[3]);
    EXPECT_EQ(sessions.selection(), ids[2]);
    sessions.close(ids[2]);
    sessions.close(ids[2]);
    EXPECT_EQ(sessions.selection(), std::nullopt);
}

TEST_F(Tabs, CyclingAndNumbersIncludeTheHomeTab)
{
    const QList<QUuid> ids = open(2);
    // The tab opened last is selected, so a step forward wraps round to the home tab and a step
    // back returns to it.
    sessions.cycle(true);
    EXPECT_EQ(sessions.selection(), std::nullopt);
    sessions.cycle(false);
    EXPECT_EQ(sessions.selection(), ids[1]);
    sessions.selectTab(1);
    // Positions count from 0, the home tab, so 1 is ids[0]. With two tabs the highest position is
    // 2; 3 is out of range and leaves the selection as it was.
    sessions.selectTab(3);
    EXPECT_EQ(sessions.selection(), ids[0]);
}

TEST_F(Tabs, ACopyStandsBehindItsOriginalAndSurvivesClosingTheOthers)
{
    const QUuid local = TerminalSession::openLocal(sessions).id();
    const QUuid orphan = open(1).last();
    context.remove<Host>(context.all<Host>().first().id);
    // The orphan's host is gone, so it gets no copy: the order below has three tabs, not four.
    sessions.duplicate(orphan);
    sessions.duplicate(local);

    // The copy comes last in this list although it stands second in the strip; the two orders must
    // not be confused.
    const TerminalSession* copy = sessions.tabsOfKind<TerminalSession>().last();
    EXPECT_EQ(sessions.order(), (QList{local, copy->id(), orphan}));
    EXPECT_EQ(sessions.activeTabOfKind<TerminalSession>(), copy);
    EXPECT_EQ(copy->state().kind, Kind::connected);

    sessions.setSelection(local);
    sessions.closeOtherTabs(copy->id());
    ASSERT_TRUE(eventually([&] { return sessions.order().size() == 1; }));
    EXPECT_EQ(sessions.activeTabOfKind<TerminalSession>(), copy);
}

TEST_F(Tabs, AFullStripAlwaysShowsTheSelectedTab)
{
    TabStrip strip(sessions, [] {});
    activate(&strip);
    const QList<QUuid> ids = open(20);
    // Jumps to the far end, back to the start, forward to the middle and back again, so the
    // visible part has to move both ways.
    for (const int index : {19, 0, 11, 3}) {
        sessions.setSelection(ids[index]);
        const auto button = SelfTestFrames::find(sessions.activeTab()->label().identifier + ".close");
        ASSERT_TRUE(button);
        EXPECT_TRUE(strip.rect().contains(button->frame));
    }
    EXPECT_TRUE(SelfTestFrames::find("tabstrip.overflow"));
}

TEST_F(Tabs, TheKeyboardOpensAFileTab)
{
    QWidget window;
    new TabStrip(
        sessions, [this] { FileBrowserSession::open(sessions); }, &window);
    auto* field = new QLineEdit(&window);
    // Places the field below the strip, where it covers none of the strip's buttons.
    field->move(0, TabStrip::barHeight);
    new KeyMonitor(sessions, &window);
    activate(&window);
    field->setFocus();

    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "tab.sftp.new");
    // Return presses the focused button and so runs the callback given to the strip. A count of
    // exactly one shows that the key did not act twice.
    press(Qt::Key_Return);
    ASSERT_EQ(sessions.tabsOfKind<FileBrowserSession>().size(), 1);
    EXPECT_EQ(sessions.activeTabOfKind<FileBrowserSession>(), sessions.tabsOfKind<FileBrowserSession>().first());
}

TEST_F(Tabs, KeysReachTheTabThroughTheMonitorAndTheMenusExactlyOnce)
{
    TerminalSession& session = TerminalSession::openLocal(sessions);
    QWidget* window = session.view();
    auto* menu = new Menu(window);
    TerminalCommands::addFontItems(*menu, sessions);
    TerminalCommands::addSessionItems(*menu, sessions);
    // Makes the menu's shortcuts live in the window beside the key monitor. A key that both of
    // them handled would show up as a step too many in the font size or a copy too many in the
    // order.
    window->addActions(menu->actions());
    new KeyMonitor(sessions, window);
    activate(window);

    press(Qt::Key_Plus, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(session.fontSize(), 15);

    // Alt+1 goes to the home tab, where there is nothing to duplicate, so the order stays at one.
    // Ctrl+PageDown moves on to the terminal, and there the same key makes one copy.
    press(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(sessions.selection(), std::nullopt);
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sessions.order().size(), 1);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sessions.order().size(), 2);
}

TEST_F(Tabs, TheSessionMenuOffersWhatTheSelectedTabCanDo)
{
    QWidget window;
    Menu menu(&window);
    TerminalCommands::addSessionItems(menu, sessions);
    // Lists the enabled items that stand before "Nächster Tab", each cut at the tab character that
    // separates title and shortcut. If that item is itself disabled, indexOf() gives -1 and mid()
    // returns the whole list.
    const auto enabled = [&] {
        QStringList titles;
        for (const QAction* item : menu.actions()) {
            if (item->isEnabled() && !item->isSeparator())
                titles << item->text().section('\t', 0, 0);
        }
        return titles.mid(0, titles.indexOf("Nächster Tab"));
    };
    const QStringList sync = ThisRun::cloudEnabled() ? QStringList{"Jetzt synchronisieren"} : QStringList{};

    const QUuid terminal = open(1).first();
    const QUuid files = FileBrowserSession::open(sessions).id();
    sessions.setSelection(std::nullopt);
    EXPECT_EQ(enabled(), sync);
    sessions.setSelection(files);
    EXPECT_EQ(enabled(), QStringList({"Tab schließen", "Tab duplizieren"}) + sync);
    sessions.setSelection(terminal);
    EXPECT_EQ(enabled(), QStringList({"Tab schließen", "Neu verbinden", "Trennen", "Tab duplizieren"}) + sync);

    // The same menu object is asked again, so its items must follow the setting without being
    // built anew.
    settings::syncSettings.set(false);
    EXPECT_FALSE(enabled().contains("Jetzt synchronisieren"));
}

TEST_F(Tabs, ATerminalCopiesPastesAndFindsWithItsShiftedKeys)
{
    TerminalSession& session = TerminalSession::openLocal(sessions);
    QWidget* window = session.view();
    new KeyMonitor(sessions, window);
    activate(window);
    session.connect();
    session.terminal().setFocus();
    ASSERT_TRUE(eventually([&] { return session.terminal().hasFocus(); }));

    // The shell has to work out the 42, so "ein-42-test" can only be its output and not the pasted
    // text. The text has no line end, hence the Return that follows.
    QApplication::clipboard()->setText("echo ein-$((40+2))-test");
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Return);
    ASSERT_TRUE(shows(session, "ein-42-test"));
    session.terminal().selectAll();
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_THAT(QApplication::clipboard()->text().toStdString(), testing::HasSubstr("ein-42-test"));
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(eventually([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
}

TEST_F(Tabs, TheKeyboardAloneGetsThroughThePromptsAndIntoTheShell)
{
    const Host host = addHost(Rig::pwHost(), context);
    TerminalSession& session = TerminalSession::open(sessions, host);
    activate(session.view());
    const auto submitPassword = [&] {
        ASSERT_TRUE(reaches(session, Kind::needsPassword));
        // Return on the empty field must not submit: the session goes on waiting for a password.
        press(Qt::Key_Return);
        ASSERT_EQ(session.state().kind, Kind::needsPassword);
        QTest::keyClicks(QApplication::focusWidget(), Rig::password());
        press(Qt::Key_Return);
    };
    submitPassword();
    ASSERT_TRUE(reaches(session, Kind::awaitingTrust));
    EXPECT_TRUE(SelfTestFrames::find("trust.accept").value().isVisible);
    press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(session, Kind::closed));

    // The new attempt reaches the trust question without asking for the password a second time.
    QTest::mouseClick(SelfTestFrames::find("banner.reconnect").value().widget, Qt::LeftButton);
    ASSERT_TRUE(reaches(session, Kind::awaitingTrust));
    press(Qt::Key_Return);
    ASSERT_TRUE(reaches(session, Kind::connected));
    // The focus has to come back from the prompt by itself, or the next keys would miss the shell.
    EXPECT_EQ(QApplication::focusWidget(), &session.terminal());
}

} // namespace
} // namespace qm::test
