#include "Quillmoor/files/FileTextView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/ShortLines.h"
#include "QuillmoorTerminal/view/FindBar.h"
#include "tests/Quillmoor/files/ShownViewer.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QApplication>
#include <QClipboard>

namespace qm::test {
namespace {

TEST(ShortLines, GroupsShortLinesAndBreaksLongOnesOnlyWhereTheTextCanBeCut)
{
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short lines share a paragraph", "ab\ncd\nefghij", "ab\u2028cd\nefghij"},
        {"a full paragraph ends", "abcdefgh\nabc", "abcdefgh\nabc"},
        {"after a space near the end", "abcdef ghijk", "abcdef \nghijk"},
        {"anywhere without a space", "ab\nabcdefghijk", "ab\nabcdefgh\nijk"},
        {"CR LF counts as one line end", "ab\r\ncd\re", "ab\u2028cd\u2028e"},
        {"not inside a surrogate pair", "abcdefg\U0001F600x", "abcdefg\n\U0001F600x"},
        {"not before a combining mark", "abcdefge\u0301x", "abcdefg\ne\u0301x"},
    };
    for (const auto& [name, text, shown] : cases) {
        const ShortLines lines(text, 8);
        EXPECT_EQ(lines.shown(), shown) << name;
        const QString joined = lines.text();
        for (qsizetype at = 0; at < joined.size(); ++at) {
            if (joined[at] != '\n' && joined[at] != '\r') {
                ASSERT_EQ(lines.shown()[lines.shownAt(at)], joined[at]) << name << " at " << at;
            }
            EXPECT_EQ(lines.textAt(lines.shownAt(at)), at) << name << " at " << at;
            EXPECT_EQ(lines.textBetween(lines.shownAt(at), lines.shownEnd(joined.size())), joined.sliced(at)) << name;
        }
    }
}

/// A file tab on the screen, and a folder for the left pane.
class FileTextViewTest : public StoreFixture {
protected:
    FileTextViewTest()
    {
        browser.view()->resize(1100, 700);
        browser.view()->show();
        EXPECT_TRUE(eventually([&] { return browser.left().isReady(); }));
    }

    /// Opens the file in the viewer, and gives the longest time for which the window did not answer.
    std::chrono::milliseconds open(const QString& name, const QByteArray& contents)
    {
        const QByteArray path = QFile::encodeName(files.filePath(name));
        writeFile(files.filePath(name), contents);
        browser.left().navigate(QFile::encodeName(files.path()));
        EXPECT_TRUE(eventually([&] { return !browser.left().loading() && browser.left().rowCount() == 1; }));
        browser.left().setCursor(path);

        const ShownViewer shown = showViewer(browser, 60s);
        EXPECT_NE(shown.view, nullptr);
        m_view = shown.view;
        return shown.longestStall;
    }

    const QTemporaryDir files;
    FileBrowserSession browser{context};
    FileTextView* m_view = nullptr;
};

// Without the breaks the window stood still for a second over the short lines and for seconds over the long one. A busy
// machine under the sanitizers holds it up for a third of a second all the same.
constexpr std::chrono::milliseconds stallLimit(600);

TEST_F(FileTextViewTest, ShowsAndSearchesOneLongLineWithoutHoldingUpTheWindow)
{
    // Without the breaks Qt takes seconds over a line of this length, and minutes over one of 2 MiB.
    constexpr qsizetype length = 512 << 10;
    QByteArray line(length, 'x');
    const qsizetype needle = ShortLines::defaultLongest * 50 - 2;
    line.replace(needle, 5, "Nadel");

    EXPECT_LT(open("minified.js", line), stallLimit);
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_view->document()->toPlainText().remove('\n'), QString::fromLatin1(line));

    m_view->findChild<FindBar*>()->open("nadel");
    ASSERT_TRUE(eventually([&] { return m_view->textCursor().hasSelection(); }));
    EXPECT_TRUE(m_view->viewport()->rect().contains(m_view->cursorRect().center()));
    m_view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "Nadel");
}

TEST_F(FileTextViewTest, ShowsAndCopiesManyShortLinesWithoutHoldingUpTheWindow)
{
    // Qt spends time on each paragraph, and 2 MiB of short lines took seconds.
    const QByteArray lines = QByteArray("ab\r\n\n").repeated(150'000);
    EXPECT_LT(open("lines.txt", lines), stallLimit);
    ASSERT_NE(m_view, nullptr);
    m_view->selectAll();
    m_view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(lines).replace("\r\n", "\n"));
}

} // namespace
} // namespace qm::test
