/*
 * Deletes a file on the right through the F8 dialog, views another with F3 and changes the list's
 * font size by shortcut. Both "a 2.txt" and "a.txt" must already be in the right pane when the
 * group starts. The deletion is guarded twice: requireSelection before F8, and requireEntry before
 * the Return that confirms it.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/ScopedPreference.h"
#include "Quillmoor/selftest/steps/FileTest.h"
#include "Quillmoor/settings/Settings.h"

namespace qm::selftest {

namespace {

QCoro::Task<> deleteFile(FileTest& files)
{
    SelfTest& test = files.test;
    FileBrowserSession& tab = files.tab();
    co_await test.click("pane.right.row.a 2.txt");
    files.requireSelection("F8", PaneSide::right, {"a 2.txt"});
    co_await test.press(Qt::Key_F8);
    co_await test.expect("F8 fragt vor dem Löschen", [&] {
        const auto& pending = tab.pendingDelete();
        return pending && pending->items.size() == 1 && pending->items.front().displayName() == "a 2.txt";
    });
    co_await delay(800ms);
    test.screenshotSheet("24-loeschen");

    // Read anew after the delay, since the dialog may have changed or closed in the meantime. This
    // time the full path has to match, not just the displayed name.
    const auto& pending = tab.pendingDelete();
    const bool isOne =
        pending && pending->items.size() == 1 && pending->items.front().path == files.remotePath("a 2.txt");
    // requireEntry throws when it gets nullopt, so a sheet about anything else is closed first and
    // does not stay open behind the ended steps.
    if (!isOne)
        co_await test.escapeFromSheet();
    files.requireEntry("Löschen", PaneSide::right, isOne ? std::optional(pending->items.front()) : std::nullopt,
                       "a 2.txt");
    co_await test.press(Qt::Key_Return);
    const bool isGone = co_await waitUntil([&] { return !FileTest::lists(files.right(), "a 2.txt"); });
    // The row vanishing from the pane is not proof enough, so the server is asked as well. If the
    // row never goes, this stays false and the check fails without a lookup.
    bool isNotFound = false;
    if (isGone)
        isNotFound = co_await files.isNotFound(files.remotePath("a 2.txt"));
    test.check("Enter im Dialog löscht", isNotFound);
}

QCoro::Task<> viewFile(FileTest& files)
{
    SelfTest& test = files.test;
    FileBrowserSession& tab = files.tab();
    co_await test.click("pane.right.row.a.txt");
    co_await test.press(Qt::Key_F3);
    co_await test.expect("F3 öffnet Dateiansicht", [&] { return tab.viewer().has_value(); });
    // The view can be open before its text has arrived, hence a second wait. The word comes from
    // the contents that FileTest wrote into the local a.txt.
    co_await test.expect(
        "Dateiansicht zeigt Text", [&] { return tab.viewer() && tab.viewer()->text.value_or("").contains("alpha"); },
        [&] { return tab.viewer() ? tab.viewer()->note.value_or("-") : "-"; });
    co_await delay(800ms);
    test.screenshotSheet("24b-ansicht");
    co_await test.escapeFromSheet();
    co_await test.expect("Esc schließt Dateiansicht", [&] { return !tab.viewer() && !test.sheet(); });
}

QCoro::Task<> changeListFont(FileTest& files)
{
    SelfTest& test = files.test;
    const ScopedPreference keep(settings::filesFontSize.key);
    // Without a stored value the size starts from the default. The numbers below fit a default of
    // 13 and steps of one: 13 + 2 = 15, then 15 − 1 = 14.
    settings::filesFontSize.remove();
    // Gives 0 as long as nothing is stored, which matches neither expected size, so a shortcut
    // without effect fails.
    const auto size = [] { return settings::filesFontSize.stored().value_or(0); };
    co_await test.press(Shortcut::FontLarger);
    co_await test.press(Shortcut::FontLarger);
    co_await test.expect(
        "⌘+ vergrößert die Dateiliste", [&] { return size() == 15; }, [&] { return numberText(size()); });
    test.screenshot("24c-schrift-gross");
    co_await test.press(Shortcut::FontSmaller);
    co_await test.expect(
        "⌘− verkleinert die Dateiliste", [&] { return size() == 14; }, [&] { return numberText(size()); });
}

} // namespace

QCoro::Task<> deleteAndView(FileTest& files)
{
    co_await deleteFile(files);
    co_await viewFile(files);
    co_await changeListFont(files);
}

} // namespace qm::selftest
