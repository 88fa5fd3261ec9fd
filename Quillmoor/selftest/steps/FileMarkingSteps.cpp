/*
 * Drives the file tab through making a folder on the right, opening it, marking rows on the left
 * and sending them across with F5 and F6. Each step builds on the one before: openFolder enters
 * what createFolder made, and each transfer key is pressed only after requireSelection, which ends
 * the steps unless both panes show the test folders. The last copy sends a.txt a second time, so
 * the group ends with the conflict dialog still open.
 */
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/steps/FileTest.h"
#include "QuillmoorPlatform/base/Async.h"

namespace qm::selftest {

namespace {

using Kind = FileEntry::Kind;

const QKeyCombination selectAll(Qt::ControlModifier, Qt::Key_A);

QCoro::Task<> createFolder(FileTest& files)
{
    SelfTest& test = files.test;
    // Looked up before F7 is pressed, because afterwards a folder that was already there could not
    // be told from one made here.
    const std::optional<FileEntry> before = co_await files.statRemote(files.remoteFolder());
    co_await test.press(Qt::Key_F7);
    co_await test.expect("F7 öffnet 'Neuer Ordner'", [&] {
        const auto& prompt = files.tab().prompt();
        return prompt && prompt->kind == FilePrompt::Kind::newFolder && test.sheet();
    });
    co_await delay(500ms);
    // Typing then replaces any text already in the field instead of adding to it.
    co_await test.press(selectAll);
    co_await test.type(files.remoteName());
    co_await delay(300ms);
    test.screenshotSheet("21-neuer-ordner");
    co_await test.checkClick("Klick OK", "prompt.ok");
    const bool isListed = co_await test.expect("Ordner rechts angelegt", [&] {
        const std::optional<FileEntry> entry = FileTest::entryNamed(files.right(), files.remoteName());
        return entry && entry->kind == Kind::directory;
    });
    const std::optional<FileEntry> after = co_await files.statRemote(files.remoteFolder());
    // Needs all three: nothing there before, the row listed in the pane, and a directory according
    // to the server. If one is missing the flag stays false, and the first requireSelection of the
    // transfers throws before F5 is pressed.
    files.madeRemoteFolder = !before && isListed && after && after->kind == Kind::directory;
}

QCoro::Task<> openFolder(FileTest& files)
{
    SelfTest& test = files.test;
    const bool clicked = co_await test.click("pane.right.row." + files.remoteName(), 2);
    co_await test.expect(
        "Doppelklick öffnet Ordner", [&] { return clicked && files.right().path() == files.remoteFolder(); },
        [&] { return QString::fromUtf8(files.right().path()); });
}

QCoro::Task<> checkMarking(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    // Compares full paths as sets, so the order of the names does not matter, but one mark too
    // many fails just like one too few.
    const auto marksAre = [&](const QStringList& names) {
        QSet<QByteArray> paths;
        for (const QString& name : names)
            paths << files.localPath(name);
        return left.marked() == paths;
    };
    const auto cursorText = [&] { return FileTest::cursorText(left); };

    co_await test.click("pane.left.row.a.txt");
    co_await test.expect("Klick wählt Zeile und macht links aktiv",
                         [&] { return files.tab().activeSide() == PaneSide::left && marksAre({"a.txt"}); });
    co_await test.press(Qt::Key_Escape);
    co_await test.expect("Esc hebt Auswahl auf", [&] { return left.marked().isEmpty(); });
    // Relies on the cursor still being on a.txt after Esc. Each press marks the row under the
    // cursor and moves one down, so two presses mark a.txt and b.txt and leave the cursor on
    // groß.bin.
    co_await test.press(Qt::Key_Space);
    co_await test.press(Qt::Key_Space);
    co_await test.expect(
        "Leertaste markiert a.txt und b.txt",
        [&] {
            return marksAre({"a.txt", "b.txt"});
        },
        [&] { return FileTest::marksText(left); });
    test.check("Cursor wandert weiter", left.cursor() == files.localPath("groß.bin"), cursorText());
    co_await test.press(Qt::Key_Up);
    co_await test.expect("Pfeil hoch bewegt Cursor", [&] { return left.cursor() == files.localPath("b.txt"); });
    test.screenshot("22-sftp-markiert");
}

QCoro::Task<> copyAndMove(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    FilePane& right = files.right();

    files.requireSelection("F5", PaneSide::left, {"a.txt", "b.txt"});
    co_await test.press(Qt::Key_F5);
    co_await test.expect(
        "F5 kopiert nach rechts", [&] { return FileTest::lists(right, "a.txt") && FileTest::lists(right, "b.txt"); },
        [&] { return listText(FileTest::names(right)) + ' ' + files.tab().message().value_or(QString()); });
    test.check("Quelle bleibt beim Kopieren", files.existsLocally("a.txt"));

    co_await test.checkClick("Klick Checkbox 'ordner'", "pane.left.check.ordner");
    // The expected set holds ordner alone, so the marks on a.txt and b.txt from the copy must be
    // gone too.
    co_await test.expect(
        "Checkbox markiert", [&] { return left.marked() == QSet{files.localPath("ordner")}; },
        [&] { return FileTest::marksText(left); });
    files.requireSelection("F6", PaneSide::left, {"ordner"});
    co_await test.press(Qt::Key_F6);
    co_await test.expect("F6 verschiebt Ordner nach rechts",
                         [&] { return FileTest::lists(right, "ordner") && !files.existsLocally("ordner"); });

    // Asks the server directly, since the right pane shows only the folder above. The lambda holds
    // its own copies of the backend pointer and the path and so does not reach into files from the
    // background.
    auto listing = inBackground([backend = files.remote(), path = files.remotePath("ordner")] {
        QStringList names;
        for (const FileEntry& entry : backend->list(path))
            names << entry.displayName();
        return names;
    });
    QStringList moved;
    // A listing that throws leaves moved empty. That fails the check below, but the steps go on.
    try {
        moved = co_await listing;
    } catch (const std::exception&) {
    }
    test.check("Ordnerinhalt mit übertragen", moved == QStringList{"innen.txt"});

    co_await test.click("pane.left.row.a.txt");
    // The first F5 already put a.txt on the right, so this copy meets an existing file and has to
    // ask.
    files.requireSelection("F5", PaneSide::left, {"a.txt"});
    co_await test.press(Qt::Key_F5);
    co_await test.expect("Konflikt-Dialog erscheint", [&] { return files.tab().conflict().has_value(); });
    co_await delay(600ms);
}

} // namespace

QCoro::Task<> makeRemoteFolder(FileTest& files)
{
    co_await createFolder(files);
    co_await openFolder(files);
}

QCoro::Task<> markAndTransfer(FileTest& files)
{
    co_await checkMarking(files);
    co_await copyAndMove(files);
}

} // namespace qm::selftest
