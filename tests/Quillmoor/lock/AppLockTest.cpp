/*
 * Tests the application lock together with the covers it lays over windows and the prompt that
 * asks for the account password. The fixture supplies a shown window with a text field,
 * preferences in a temporary folder and a PAM setup with a known password. Activation and
 * resignation are reported to the lock by hand, while prompts, timeouts and covers work through
 * the event loop, so most results are awaited. A lock starts closed unless switched off, and opens
 * when the prompt accepts the password.
 */
#include "Quillmoor/lock/AppLock.h"

#include "Quillmoor/lock/AccountPrompt.h"
#include "Quillmoor/lockviews/CoverView.h"
#include "Quillmoor/lockviews/LockCovers.h"
#include "Quillmoor/settings/UnreadablePreferences.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Sheet.h"
#include "Quillmoor/ui/Shortcuts.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/Preferences.h"
#include "tests/support/PamConfig.h"
#include "tests/support/Support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace qm::test {
namespace {

TextField* makeField(QWidget& window)
{
    auto* field = new TextField;
    field->setParent(&window);
    return field;
}

struct LockFixture : testing::Test {
    LockFixture()
    {
        window.resize(700, 500);
        field->move(20, 20);
        window.show();
        // Keys and lookups by screen position need a window that is really on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }

    // The default of five minutes is far longer than a test runs, so only tests that pass a short
    // timeout see the lock close by itself. The options point to the fixture's preferences, which
    // must outlive the lock.
    AppLock::Options options(std::chrono::nanoseconds timeout = std::chrono::minutes(5))
    {
        return {.preferences = &preferences, .timeout = timeout, .pam = pam.options()};
    }

    AccountPrompt* prompt() const { return window.findChild<AccountPrompt*>(); }

    /// Types into the open prompt and presses Return there, as the window system does: through the window.
    void answer(const QByteArray& password) const
    {
        // The prompt must be open, since prompt() returns null otherwise. The local name hides the
        // fixture's window on purpose of reaching the prompt's own.
        QWindow* window = prompt()->windowHandle();
        for (const char letter : password)
            QTest::keyClick(window, letter);
        QTest::keyClick(window, Qt::Key_Return);
    }

    // Asks which widget lies on top at the centre of the field. It therefore tests what a user can
    // see and click, not what the covers claim.
    bool isCovered() const { return QApplication::widgetAt(window.mapToGlobal(field->geometry().center())) != field; }

    QTemporaryDir folder;
    // Needs the folder above to exist already, so the order of these members matters.
    Preferences preferences{folder.filePath("preferences.json")};
    PamConfig pam{"richtig"};
    QWidget window;
    // A child of the window, which deletes it. It has to be declared after the window it is put
    // into.
    TextField* field = makeField(window);
};

TEST_F(LockFixture, StartsLockedUnlessSwitchedOffOrNeverLocking)
{
    // Nothing is stored yet, so being locked is the default.
    EXPECT_TRUE(AppLock(options()).isLocked());

    preferences.set("security.appLock", false);
    const AppLock off(options());
    EXPECT_FALSE(off.isLocked());
    EXPECT_FALSE(off.isEnabled());

    preferences.set("security.appLock", true);
    AppLock::Options selfTest = options();
    // Overrides the preference, which has just been set to true.
    selfTest.neverLocks = true;
    const AppLock never(selfTest);
    EXPECT_FALSE(never.isLocked());
    EXPECT_FALSE(never.isEnabled());
}

TEST_F(LockFixture, CoversTheWindowsSwallowsTheirKeysAndOpensForThePasswordOnly)
{
    AppLock lock(options());
    LockCovers covers(lock);
    covers.start();
    ASSERT_TRUE(eventually([&] { return isCovered(); }));
    EXPECT_EQ(covers.coveredWindows(), QList<QWidget*>{&window});
    field->setFocus();
    // Tries both ways a key can arrive: through the window, as real typing does, and directly at
    // the field. Neither may get a letter into it.
    QTest::keyClick(window.windowHandle(), 'a');
    QTest::keyClicks(field, "bc");
    EXPECT_EQ(field->text(), "");

    QSignalSpy resumed(&lock, &AppLock::didResume);
    lock.appDidBecomeActive();
    ASSERT_TRUE(eventually([&] { return prompt() && prompt()->isVisible(); }));
    answer("falsch");
    // The long wait leaves room for PAM, which may delay its answer after a wrong password.
    ASSERT_TRUE(eventually([&] { return prompt()->errorLine()->isVisible(); }, 10s));
    EXPECT_TRUE(lock.isLocked());

    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isLocked(); }, 10s));
    EXPECT_FALSE(prompt());
    EXPECT_EQ(lock.message(), std::nullopt);
    EXPECT_TRUE(covers.coveredWindows().isEmpty());
    EXPECT_TRUE(eventually([&] { return !isCovered(); }));
    // Opening the lock after the start is not a resume, because the application had not been left
    // before.
    EXPECT_EQ(resumed.size(), 0);
}

TEST_F(LockFixture, CoversWindowsAndSheetsThatOpenWhileLocked)
{
    AppLock lock(options(1s));
    // A new lock starts closed, so it is opened first; this way the covers begin with nothing to
    // cover and have to react when the timeout closes it.
    lock.promptUnlock();
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isLocked(); }, 10s));
    LockCovers covers(lock);
    covers.start();

    lock.appDidResignActive();
    ASSERT_TRUE(eventually([&] { return lock.isLocked(); }, 3s));
    ASSERT_TRUE(eventually([&] { return isCovered(); }));
    QWidget later;
    later.resize(300, 200);
    later.show();
    auto* sheet = new Sheet(&window, "Später");
    sheet->open();
    EXPECT_TRUE(eventually([&] {
        const QList<QWidget*> windows = covers.coveredWindows();
        return windows.contains(&later) && windows.contains(sheet) && windows.contains(&window);
    }));
    // Gives a surplus cover time to appear, so that the count of exactly one means something.
    spin(100ms);
    const QObjectList children = later.children();
    EXPECT_EQ(std::ranges::count_if(children, [](QObject* child) { return dynamic_cast<CoverView*>(child); }), 1);
}

TEST_F(LockFixture, ANoticeWaitsForTheLockToOpenAndThenShowsWhole)
{
    const QString path = folder.filePath("unreadable.json");
    // The object is cut off after the comma, so it is not valid JSON and the preferences cannot be
    // read.
    writeFile(path, "{\"terminal.fontSize\": 14,");
    const Preferences unreadable(path);
    AppLock lock(options());
    LockCovers covers(lock);
    covers.start();
    ASSERT_TRUE(eventually([&] { return isCovered(); }));

    // The callback is held back until the lock opens; running it now would put the notice under a
    // cover.
    lock.whenOpen(&window, [&] { UnreadablePreferences::tell(unreadable, &window); });
    spin(200ms);
    EXPECT_EQ(attachedSheet(&window), nullptr) << "a notice waits under a cover";

    lock.appDidBecomeActive();
    ASSERT_TRUE(eventually([&] { return prompt() && prompt()->isVisible(); }));
    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isLocked(); }, 10s));
    QDialog* sheet = nullptr;
    ASSERT_TRUE(eventually([&] { return (sheet = attachedSheet(&window)) && sheet->isVisible(); }));
    spin(200ms);
    EXPECT_TRUE(covers.coveredWindows().isEmpty());
    QStringList shown;
    for (Label* label : sheet->findChildren<Label*>()) {
        const QPoint centre = label->mapToGlobal(label->rect().center());
        // A label counts only if it is the topmost widget at its own centre, so text hidden by a
        // cover or another widget is left out.
        if (label->isVisible() && QApplication::widgetAt(centre) == label)
            shown << label->text();
    }
    EXPECT_TRUE(shown.contains("Einstellungen nicht lesbar")) << shown.join('|').toStdString();
    EXPECT_EQ(shown.filter("Die Einstellungen ließen sich nicht lesen").size(), 1) << shown.join('|').toStdString();
}

TEST_F(LockFixture, ReturnAsksOnceAndCancellingLeavesNoMessage)
{
    AppLock lock(options());
    LockCovers covers(lock);
    covers.start();
    ASSERT_TRUE(eventually([&] { return isCovered(); }));
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return prompt() && prompt()->isVisible(); }));
    // A prompt is already open, so this second request must not add another.
    lock.promptUnlock();
    EXPECT_EQ(window.findChildren<AccountPrompt*>().size(), 1);

    QTest::keyClick(prompt()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !prompt(); }));
    // Leaves time for a late result of the cancelled attempt, which must neither open the lock nor
    // leave a message.
    spin(100ms);
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(lock.message(), std::nullopt);
}

TEST_F(LockFixture, LocksInTheBackgroundAndLeavingEndsAnOpenPrompt)
{
    preferences.set("security.appLock", true);
    AppLock lock(options(1s));
    lock.promptUnlock();
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isLocked(); }, 10s));

    QSignalSpy resumed(&lock, &AppLock::didResume);
    lock.appDidResignActive();
    // Back well within the one second timeout: the lock stays open and the return is signalled at
    // once.
    lock.appDidBecomeActive();
    EXPECT_EQ(resumed.size(), 1);
    EXPECT_FALSE(lock.isLocked());

    lock.appDidResignActive();
    EXPECT_TRUE(eventually([&] { return lock.isLocked(); }, 3s));
    lock.appDidBecomeActive();
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    // Leaving again closes the prompt but not the lock's closed state. No resume has been
    // signalled since, as becoming active while locked does not count.
    lock.appDidResignActive();
    EXPECT_TRUE(eventually([&] { return !prompt(); }));
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(resumed.size(), 1);

    lock.appDidBecomeActive();
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isLocked(); }, 10s));
    // The resume put off by the lock is signalled once the password has opened it, making two in
    // all.
    EXPECT_EQ(resumed.size(), 2);
}

TEST_F(LockFixture, SwitchingOffNeedsThePasswordAndSwitchingOnDoesNotLock)
{
    preferences.set("security.appLock", false);
    AppLock lock(options());
    // Switching on needs no password and is stored at once, but leaves the application open.
    lock.setEnabled(true);
    EXPECT_TRUE(lock.isEnabled());
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(preferences.flag("security.appLock"), true);

    lock.setEnabled(false);
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    QTest::keyClick(prompt()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !prompt(); }));
    spin(100ms);
    // Cancelling the prompt keeps the lock switched on; the preference changes to false only after
    // the right password below.
    EXPECT_TRUE(lock.isEnabled());

    lock.setEnabled(false);
    ASSERT_TRUE(eventually([&] { return prompt(); }));
    answer("richtig");
    ASSERT_TRUE(eventually([&] { return !lock.isEnabled(); }, 10s));
    EXPECT_EQ(preferences.flag("security.appLock"), false);
}

} // namespace
} // namespace qm::test
