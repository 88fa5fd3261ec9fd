/*
 * Reads and writes real files in temporary folders and checks the limits of reading and the traces
 * of writing. Modes and leftovers are read with outside tools.
 */
#include "QuillmoorPlatform/base/Files.h"

#include "tests/support/Support.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace qm::test {
namespace {

TEST(Files, ReadsOnlyRegularFilesWithinTheLimit)
{
    const QTemporaryDir folder;
    const QByteArray contents(200'000, 'x');
    writeFile(folder.filePath("file"), contents);
    // A pipe without a writer blocks a plain open for reading, so a reader that does not guard
    // against it would hang here.
    ASSERT_EQ(::mkfifo(qPrintable(folder.filePath("pipe")), 0600), 0);

    EXPECT_EQ(readRegularFile(folder.filePath("file"), contents.size()), contents);
    EXPECT_EQ(errorTextOf([&] { readRegularFile(folder.filePath("file"), 199'999); }), "file: Datei zu groß");
    EXPECT_EQ(errorTextOf([&] { readRegularFile(folder.filePath("pipe")); }), "pipe: Keine reguläre Datei");
}

TEST(Files, AtomicWritingSetsTheModeAndLeavesNoDraftBehind)
{
    const QTemporaryDir folder;
    writeAtomically(folder.filePath("file"), "old", 0644);
    // Replaces a file of mode 644 without naming a mode, and the result must have 600, not the old
    // one.
    writeAtomically(folder.filePath("file"), "new");
    QDir(folder.path()).mkdir("folder");
    // A file cannot replace a folder, so this write fails at its end. The listing below includes
    // hidden names and would show a forgotten draft.
    EXPECT_THROW(writeAtomically(folder.filePath("folder"), "x"), FileError);

    EXPECT_EQ(runTool("stat", {"-c%a", folder.filePath("file")}).out, "600\n");
    EXPECT_EQ(readRegularFile(folder.filePath("file")), "new");
    EXPECT_EQ(runTool("ls", {"-A", folder.path()}).out, "file\nfolder\n");
}

} // namespace
} // namespace qm::test
