/*
 * Writes small files to a temporary folder and reads them back as previews through the local
 * backend. A preview carries a text, a note, or both: a cut text has both, while binary data and a
 * pipe give just a note.
 */
#include "Quillmoor/files/FilePreview.h"

#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace qm::test {
namespace {

class FilePreviewTest : public testing::Test {
protected:
    // Replaces the file of an earlier call, and closes it first so that the buffered bytes are on
    // the disk before the read.
    FilePreview preview(const QByteArray& contents)
    {
        QFile file(folder.filePath("datei"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        file.close();
        return FilePreview::read(disk, QFile::encodeName(file.fileName()));
    }

    QTemporaryDir folder;
    LocalFileBackend disk;
};

TEST_F(FilePreviewTest, CutsALongTextBeforeACharacterThatItWouldSplit)
{
    // "ä" takes two bytes, so after one of a single byte the limit falls inside one.
    const FilePreview shown = preview("x" + QString(FilePreview::limit / 2, u'ä').toUtf8());
    ASSERT_TRUE(shown.text);
    // The `x` and the whole characters before the cut fill limit - 1 bytes; the last byte would be
    // half an `ä`.
    EXPECT_EQ(*shown.text, 'x' + QString(FilePreview::limit / 2 - 1, u'ä'));
    EXPECT_THAT(shown.note.value_or("").toStdString(), testing::StartsWith("Nur die ersten "));
}

TEST_F(FilePreviewTest, TellsTextFromBinaryByAZeroByteNearTheStart)
{
    QByteArray late(9000, 'x');
    late[8999] = '\0';
    EXPECT_TRUE(preview(late).text);

    QByteArray early(9000, 'x');
    early[100] = '\0';
    const FilePreview binary = preview(early);
    EXPECT_FALSE(binary.text);
    EXPECT_EQ(binary.note, "Binärdatei, keine Textansicht.");

    // These bytes are Latin-1 and not valid UTF-8. The literal is split because `\xdf` would
    // otherwise take the `e` as a further hex digit.
    EXPECT_EQ(preview("Gr\xfc\xdf"
                      "e")
                  .text,
              "Grüße");
}

TEST_F(FilePreviewTest, DoesNotOpenAPipe)
{
    // Opening a pipe that has no writer would block the read for good.
    const QByteArray pipe = QFile::encodeName(folder.filePath("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const FilePreview shown = FilePreview::read(disk, pipe);
    EXPECT_FALSE(shown.text);
    EXPECT_TRUE(shown.note);
}

} // namespace
} // namespace qm::test
