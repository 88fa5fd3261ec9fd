/*
 * Checks that dragging a file from the left pane to the right copies it completely. A simulated
 * mouse tries first, and that attempt is only logged, as it may not set off a drag. If nothing has
 * arrived, the same data is handed straight to the drop handler, and this result is checked.
 */
#include "Quillmoor/files/FileDrag.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/steps/FileTest.h"

#include <QMimeData>

namespace qm::selftest {

namespace {

// 2,097,152 bytes, which must equal the size of the test file 'groß.bin'.
constexpr quint64 bigSize = 0x200000;

// The name alone proves little, since a copy may be listed before it is complete.
bool isCopiedWhole(const FileTest& files)
{
    const std::optional<FileEntry> copy = FileTest::entryNamed(files.right(), "groß.bin");
    return copy && copy->size == bigSize;
}

QString sizeText(const FileTest& files)
{
    const std::optional<FileEntry> copy = FileTest::entryNamed(files.right(), "groß.bin");
    return copy ? QString::number(copy->size) : "-";
}

/// With the data of a real drag, for where the pointer cannot drag.
QCoro::Task<> dropDirectly(FileTest& files)
{
    SelfTest& test = files.test;
    // Read without a check below, so the caller must first make sure that the left pane lists the
    // file.
    const std::optional<FileEntry> entry = FileTest::entryNamed(files.left(), "groß.bin");
    const std::unique_ptr<QMimeData> data =
        FileDrag::makeMimeData(FileDrag::makePayload(files.tab(), files.left(), *entry));
    const bool isTaken = FileDrag::handleDrop(*data, files.tab(), PaneSide::right, files.right().path());
    // An accepted drop does not mean a finished copy, so the size is awaited separately.
    const bool isCopied = co_await waitUntil([&] { return isCopiedWhole(files); });
    test.check("Ablegen zwischen den Seiten kopiert", isTaken && isCopied,
               listText(FileDrag::trace()) + " Größe " + sizeText(files));
    test.check("Zug danach beendet", !FileDrag::activeToken());
}

} // namespace

QCoro::Task<> dragBetweenPanes(FileTest& files)
{
    SelfTest& test = files.test;
    files.requireTestFolders("Ziehen");
    // Leaves only the steps of this drag in the log.
    FileDrag::trace().clear();
    const bool dragged = co_await test.drag("pane.left.row.groß.bin", "pane.right.list");
    test.log("       Drag-Ablauf: " + listText(FileDrag::trace()));
    bool isCopied = false;
    if (dragged)
        isCopied = co_await waitUntil([&] { return isCopiedWhole(files); });
    test.log(QString("INFO   Drag & Drop per simulierter Maus: ") + (isCopied ? "kopiert" : "nicht ausgelöst"));
    if (isCopied)
        co_return;
    // A file that is there but not whole is a failure of the drag itself. Dropping it again would
    // meet the existing name and hide that.
    if (FileTest::lists(files.right(), "groß.bin"))
        test.check("Ziehen kopiert ganz", false, "Größe " + sizeText(files));
    else if (!FileTest::lists(files.left(), "groß.bin"))
        test.check("Datei zum Ziehen vorhanden", false, listText(FileTest::names(files.left())));
    else
        co_await dropDirectly(files);
}

} // namespace qm::selftest
