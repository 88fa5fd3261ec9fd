/*
 * Drives real main windows with synthetic keys and clicks and checks their tabs, focus, window
 * state and the report of a failed save. The fixture builds one application with one window for
 * each test and waits until that window is active, because keys go where the focus is. Tests open
 * local shells as tabs. The teardown closes the windows and waits for those child processes, so
 * that one test's shells do not run on into the next.
 */
#include "Quillmoor/app/HostsHomeView.h"
#include "Quillmoor/app/QuillmoorApp.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorTerminal/view/TerminalView.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QTest>

#include <sys/wait.h>

namespace qm::test {

namespace {

struct MainWindow : testing::Test {
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); }

    /// No shell outlives its window.
    void TearDown() override
    {
        for (RootView* open : app.mainWindows())
            open->close();
        siginfo_t child;
        // waitid returns 0 while a child still runs, as WNOHANG does not block, and fails once no
        // child is left, which ends the wait. WNOWAIT leaves the exit status for the code that
        // started the shell to collect.
        EXPECT_TRUE(eventually([&] { return ::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) != 0; }));
        // The tasks that waited for them end a few turns later; before that they would count as leaks.
        spin(200ms);
    }

    /// Through the window system's entrance, as real keys come.
    static void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    // Has to stay above the window, whose initialiser uses it.
    QuillmoorApp app{std::make_unique<ModelContainer>()};
    RootView& window = app.openMainWindow();
};

} // namespace

TEST_F(MainWindow, TheHomeViewKeepsItsStateButNotTheFocusBehindATab)
{
    window.home().setSection(SidebarSection::knownHosts);
    TerminalSession& session = TerminalSession::openLocal(window.sessions());
    EXPECT_TRUE(eventually([&] { return session.terminal().hasFocus(); }));
    EXPECT_FALSE(window.home().isVisible());

    press(window, Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(window.home().isVisible());
    EXPECT_EQ(window.home().section(), SidebarSection::knownHosts);

    press(window, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(session.terminal().hasFocus());
    press(window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(eventually([&] { return window.sessions().order().isEmpty() && window.home().isVisible(); }));
}

TEST_F(MainWindow, EachWindowHasItsOwnTabsAndEndsThemWhenItCloses)
{
    TerminalSession::openLocal(window.sessions());
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app.mainWindows().size(), 2);
    RootView* second = app.mainWindows().last();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    EXPECT_TRUE(second->sessions().order().isEmpty());

    // Turns null when the session is destroyed, which may come some time after close() has
    // returned.
    const QPointer<TerminalSession> session = &TerminalSession::openLocal(second->sessions());
    press(*second, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(second->sessions().order().size(), 2);
    second->close();
    EXPECT_TRUE(eventually([&] { return !session; }));
    EXPECT_EQ(window.sessions().order().size(), 1);
}

TEST_F(MainWindow, ADoubleClickOnTheEmptyTabStripDoesWhatThePreferenceAsks)
{
    // No preference at all maximizes, and so does "minimize": the value is compared with its case.
    const std::pair<std::optional<QString>, Qt::WindowStates> cases[] = {
        {std::nullopt, Qt::WindowMaximized},
        {"None", Qt::WindowNoState},
        {"minimize", Qt::WindowMaximized},
        {"Minimize", Qt::WindowMinimized},
    };
    for (const auto& [action, state] : cases) {
        Preferences::standard().set("AppleActionOnDoubleClick", action);
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(window.width() / 2, 20));
        // For "None" the expected state is the one the window already has, so without this pause
        // the check would pass before a wrong change could show.
        spin(200ms);
        EXPECT_TRUE(eventually([&] { return window.windowState() == state; })) << qPrintable(action.value_or("-"));
        window.showNormal();
        ASSERT_TRUE(eventually([&] { return window.windowState() == Qt::WindowNoState; }));
    }
    Preferences::standard().remove("AppleActionOnDoubleClick");
}

TEST_F(MainWindow, APreferenceThatCannotBeSavedIsReportedOnce)
{
    // A folder in the place of the file makes both saves below fail, and the two failures must
    // lead to a single sheet.
    const QString obstacle = StandardFolders::config() + "/preferences.json";
    QFile::remove(obstacle);
    ASSERT_TRUE(QDir().mkpath(obstacle));
    Preferences::standard().set("window.opacity", 0.5);
    Preferences::standard().set("window.opacity", 0.6);
    QDir().rmdir(obstacle);

    EXPECT_EQ(window.findChildren<Sheet*>().size(), 1);
    EXPECT_TRUE(window.isOpaque());
}

} // namespace qm::test
