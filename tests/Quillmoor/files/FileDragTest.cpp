/*
 * Drops dragged file rows on a session and checks which files reach the target folder. A drop
 * carries a token for the rows, file URLs, or both: the token counts while its own drag lasts, and
 * the URLs serve when the token is foreign. The copy runs as a transfer after the drop returns, so
 * the tests watch the disk for its result.
 */
#include "Quillmoor/files/FileDrag.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "QuillmoorPlatform/desktop/FileManager.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QDir>
#include <QMimeData>

namespace qm::test {
namespace {

constexpr char entriesType[] = "application/x-quillmoorapp.file-entries";

class FileDragTest : public StoreFixture {
protected:
    FileDragTest()
    {
        QFile file(source.filePath("a.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("alpha\n") == 6);
        browser.left().navigate(QFile::encodeName(source.path()));
        EXPECT_TRUE(eventually([&] { return browser.left().rowCount() == 1; }));
    }

    ~FileDragTest() override
    {
        // The panes list their folders again once a transfer has ended.
        EXPECT_TRUE(eventually([&] {
            return std::ranges::all_of(browser.transfers(), [](const auto& job) { return job->result().has_value(); });
        }));
        spin(300ms);
    }

    bool arrives(const QString& name) const
    {
        return eventually([&] { return QFile::exists(target.filePath(name)); }, 5s);
    }

    // Both folders are declared before the session, so they are removed after it is gone.
    const QTemporaryDir source;
    const QTemporaryDir target;
    FileBrowserSession browser{context};
};

TEST_F(FileDragTest, TakesTheFilesOfRowsFromAnotherProcess)
{
    QMimeData data;
    data.setData(entriesType, "a token of another process");
    data.setUrls({FileManager::fileUrl(QFile::encodeName(source.filePath("a.txt")))});
    EXPECT_TRUE(FileDrag::handleDrop(data, browser, PaneSide::left, QFile::encodeName(target.path())));
    EXPECT_TRUE(arrives("a.txt"));
}

TEST_F(FileDragTest, TakesTheRowsOfItsOwnDragOnlyWhileItLasts)
{
    // Sets no URLs, so the token alone has to lead to the rows.
    const auto dropToken = [&](const FileDragItem& item) {
        QMimeData data;
        data.setData(entriesType, item.token.toUtf8());
        return FileDrag::handleDrop(data, browser, PaneSide::left, QFile::encodeName(target.path()));
    };
    const FileDragItem ended = FileDrag::makePayload(browser, browser.left(), browser.left().entryAt(0));
    FileDrag::endDrag();
    // The drag is over, so its token leads to nothing, and the pause gives a wrong copy time to
    // show up.
    dropToken(ended);
    spin(500ms);
    EXPECT_FALSE(QFile::exists(target.filePath("a.txt")));

    EXPECT_TRUE(dropToken(FileDrag::makePayload(browser, browser.left(), browser.left().entryAt(0))));
    EXPECT_TRUE(arrives("a.txt"));
    // No `endDrag` was called for this drag; the drop itself ended it.
    EXPECT_FALSE(FileDrag::activeToken());
}

} // namespace
} // namespace qm::test
