/*
 * Answers the conflict left by the copying before, then renames a file, changes its permissions
 * and copies it back through the menu. The steps form a chain: 'b.txt' becomes 'umbenannt.txt',
 * and the later ones look for it under the new name. Before an entry is changed, the selection or
 * the prompt is matched against the expected name, and the result is then awaited in the panes or
 * on disk.
 */
#include "Quillmoor/selftest/steps/FileTest.h"

namespace qm::selftest {

namespace {

using PromptKind = FilePrompt::Kind;

/// The places in a file row's menu, counted from 1.
constexpr int copyItem = 2;
// Both numbers depend on the order of the menu, so an item added above them shifts them.
constexpr int permissionsItem = 5;

// Strings are passed by value to these coroutines, so they outlive the caller's temporaries during
// the waits.
QCoro::Task<> expectPrompt(FileTest& files, QString name, PromptKind kind)
{
    co_await files.test.expect(name, [&] {
        const auto& prompt = files.tab().prompt();
        return prompt && prompt->kind == kind;
    });
}

/// Replaces what the prompt's field holds and submits it, if the prompt is about that entry.
QCoro::Task<> answerPrompt(FileTest& files, QString action, QString entryName, QString text)
{
    SelfTest& test = files.test;
    co_await delay(500ms);
    co_await test.press(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    co_await test.type(text);
    co_await delay(300ms);
    const auto& prompt = files.tab().prompt();
    // Comes last before the click, as the prompt may have changed or gone during the typing.
    // Without a prompt there is no entry to compare.
    files.requireEntry(action, PaneSide::right, prompt ? prompt->entry : std::nullopt, entryName);
    co_await test.click("prompt.ok");
}

QCoro::Task<> keepBoth(FileTest& files)
{
    SelfTest& test = files.test;
    test.screenshotSheet("23-konflikt");
    co_await test.checkClick("Klick 'Beide behalten'", "conflict.keepBoth");
    co_await test.expect("'a 2.txt' angelegt", [&] { return FileTest::lists(files.right(), "a 2.txt"); });
}

// F2 names no file and acts on what is selected, so the selection is checked between click and
// key.
QCoro::Task<> rename(FileTest& files)
{
    co_await files.test.click("pane.right.row.b.txt");
    files.requireSelection("F2", PaneSide::right, {"b.txt"});
    co_await files.test.press(Qt::Key_F2);
    co_await expectPrompt(files, "F2 öffnet 'Umbenennen'", PromptKind::rename);
    co_await answerPrompt(files, "Umbenennen", "b.txt", "umbenannt.txt");
    co_await files.test.expect("Umbenannt", [&] {
        // The old name has to be gone as well, or a copy under the new name would pass.
        return FileTest::lists(files.right(), "umbenannt.txt") && !FileTest::lists(files.right(), "b.txt");
    });
}

QCoro::Task<> changePermissions(FileTest& files)
{
    SelfTest& test = files.test;
    // Gives a dash while the entry is missing, for instance during a reload, so the wait simply
    // goes on. It also supplies the text for a failure.
    const auto permissions = [&] {
        const std::optional<FileEntry> entry = FileTest::entryNamed(files.right(), "umbenannt.txt");
        return entry ? entry->permissionString() : "-";
    };
    files.requireSelection("Rechte ändern", PaneSide::right, {"umbenannt.txt"});
    co_await test.rightClick("pane.right.row.umbenannt.txt");
    co_await test.chooseMenuItem(permissionsItem);
    co_await expectPrompt(files, "Rechte-Dialog", PromptKind::permissions);
    co_await answerPrompt(files, "Rechte ändern", "umbenannt.txt", "600");
    // 600 is octal: 6 is read and write for the owner, and the two zeros give group and others
    // nothing.
    co_await test.expect(
        "Rechte 600 gesetzt", [&] { return permissions() == "-rw-------"; }, permissions);
}

QCoro::Task<> copyByMenu(FileTest& files)
{
    SelfTest& test = files.test;
    files.requireSelection("Kopieren nach links", PaneSide::right, {"umbenannt.txt"});
    const bool clicked = co_await test.rightClick("pane.right.row.umbenannt.txt");
    test.check("Rechtsklick auf 'umbenannt.txt'", clicked);
    co_await test.chooseMenuItem(copyItem);
    // Looks for the file on disk, so a list that is not yet reloaded does not matter.
    co_await test.expect("Kontextmenü 'Kopieren nach links'", [&] { return files.existsLocally("umbenannt.txt"); });
}

} // namespace

QCoro::Task<> resolveAndEdit(FileTest& files)
{
    co_await keepBoth(files);
    co_await rename(files);
    co_await changePermissions(files);
    co_await copyByMenu(files);
}

} // namespace qm::selftest
