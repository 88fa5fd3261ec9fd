/*
 * Checks what the file lists offer beyond copying: export to other programs, sorting, filter,
 * column layout and icons. Export reads from the right pane, and sorting and filter work on the
 * left one, each putting the list back for the steps that follow. Column positions come from the
 * recorded frames, and the icons are worked out from invented entries without a pane.
 */
#include "Quillmoor/files/FileDrag.h"
#include "Quillmoor/files/FileIcon.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/steps/FileTest.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace qm::selftest {

namespace {

using SortKey = FolderListing::SortKey;

// The path is made up; name and mode are what the checks vary.
QString iconSymbol(const QString& name, quint32 mode)
{
    const FileEntry entry{
        .name = name.toUtf8(), .path = "/x/" + name.toUtf8(), .kind = FileEntry::Kind::file, .mode = mode};
    return FileIcon::style(entry).symbol;
}

// Shared by both outcomes, so the check has the same name whether the file is missing or its
// export is wrong.
constexpr char exportCheck[] = "Finder-Export: richtiger Name und Inhalt";

/// What another program gets when it takes a remote file from a drag.
QCoro::Task<> checkExport(FileTest& files)
{
    const std::optional<FileEntry> entry = FileTest::entryNamed(files.right(), "a.txt");
    if (!entry) {
        files.test.check(exportCheck, false, "a.txt fehlt rechts");
        co_return;
    }
    const std::unique_ptr<QMimeData> data =
        FileDrag::makeMimeData(FileDrag::makePayload(files.tab(), files.right(), *entry));
    // No real drag follows that could end this one, so it is ended by hand. The data is still read
    // afterwards.
    FileDrag::endDrag();
    const QList<QUrl> urls = data->urls();
    // Stays empty unless there is exactly one address and it is a local file.
    const QString path = urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
    QFile file(path);
    // The order matters: an empty path is ruled out before the file is opened, and it must be open
    // before it is read. The content has to match to the byte, line end included.
    const bool isRight = !path.isEmpty() && QFileInfo(path).fileName() == "a.txt" && file.open(QIODevice::ReadOnly) &&
                         file.readAll() == "alpha\n";
    files.test.check(exportCheck, isRight, path.isEmpty() ? "-" : path);
}

QCoro::Task<> checkSorting(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    co_await test.checkClick("Klick Spalte 'Größe'", "pane.left.sort.size");
    co_await test.expect(
        "Sortiert nach Größe",
        [&] {
            // The biggest file in the last row means ascending order. The row count is checked
            // first, as an empty list would ask for row -1.
            return left.sortKey() == SortKey::size && left.rowCount() > 0 &&
                   left.entryAt(left.rowCount() - 1).displayName() == "groß.bin";
        },
        [&] { return listText(FileTest::names(left)); });
    // Back to sorting by name for the steps after this one.
    co_await test.click("pane.left.sort.name");
}

QCoro::Task<> checkFilter(FileTest& files)
{
    SelfTest& test = files.test;
    FilePane& left = files.left();
    co_await test.checkClick("Klick Filterfeld", "pane.left.filter");
    co_await test.typeInto("pane.left.filter", "txt");
    co_await test.expect(
        "Filter zeigt nur .txt",
        [&] {
            const QStringList names = FileTest::names(left);
            // all_of is true for an empty list, so a filter that hides everything would pass
            // without the first condition.
            return !names.isEmpty() && std::ranges::all_of(names, [](const QString& n) { return n.endsWith(".txt"); });
        },
        [&] { return listText(FileTest::names(left)); });
    co_await test.press(Qt::Key_Escape);

    // The field is emptied by selecting all and deleting, and a last Escape follows before the
    // check.
    co_await test.click("pane.left.filter");
    co_await test.press(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    co_await test.press(Qt::Key_Backspace);
    co_await test.press(Qt::Key_Escape);
    // The left folder must hold exactly five visible entries at this point, so a step that adds or
    // removes a file there changes this number.
    co_await test.expect("Filter geleert", [&] { return left.filter().isEmpty() && left.rowCount() == 5; });
}

void checkKindColumn(FileTest& files)
{
    const auto header = SelfTestFrames::find("pane.left.sort.kind");
    const auto cell = SelfTestFrames::find("pane.left.kind.a.txt");
    // A frame is missing if the column or the row is not shown, and that is reported as a failure
    // of its own.
    if (!header || !cell) {
        files.test.check("Spalte 'Art' bündig mit Inhalt", false, "Frames fehlen");
        return;
    }
    // Allows for rounding: a difference of 1.5 passes, 2 does not.
    files.test.check("Spalte 'Art' bündig mit Inhalt", std::abs(header->frame.left() - cell->frame.left()) < 2,
                     "Kopf " + numberText(header->frame.left()) + " Zeile " + numberText(cell->frame.left()));
}

void checkIcons(FileTest& files)
{
    QStringList symbols;
    // All five get the same mode, so only the ending can make the symbols differ. A set of five
    // means that no two share one.
    for (const char* name : {"a.zip", "b.txt", "c.sh", "d.py", "e.bin"})
        symbols << iconSymbol(name, 0100644);
    files.test.check("Symbole: zip, txt, sh, Code, Datei verschieden", QSet(symbols.begin(), symbols.end()).size() == 5,
                     listText(symbols));
    // The mode is a regular file with the execute bits set. As 'run' has no ending, only those
    // bits can lead to this symbol.
    files.test.check("Ausführbare Datei ohne Endung = Terminal-Symbol", iconSymbol("run", 0100755) == "terminal.fill");
}

} // namespace

QCoro::Task<> checkListFeatures(FileTest& files)
{
    co_await checkExport(files);
    co_await checkSorting(files);
    co_await checkFilter(files);
    checkKindColumn(files);
    checkIcons(files);
}

} // namespace qm::selftest
