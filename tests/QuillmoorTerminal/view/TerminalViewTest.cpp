/*
 * Exercises the view through real input events and compares what it sends, selects, finds and
 * paints. Output goes in through feed(); the effects are read back from takeSent(), the selection,
 * the clipboard, signals or a rendered picture. What happens in its own time, such as keys from
 * another process or a renewed search, is awaited with eventually().
 */
#include "tests/QuillmoorTerminal/view/ShownView.h"
#include "tests/support/Support.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>

namespace qm::test {
namespace {

QImage pictureOf(TerminalView& view)
{
    // Starts out transparent and leaves the widget's window background out of the rendering, so a
    // pixel's alpha shows what the view itself has painted.
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

QByteArray numberedLines(int count)
{
    QByteArray lines;
    for (int number = 1; number <= count; ++number)
        lines += "line" + QByteArray::number(number) + "\r\n";
    return lines;
}

/// The word at the top left, as a double click finds it.
QString topWord(ShownView& view)
{
    // A click elsewhere ends any earlier run of clicks. Without it, a second call could count on
    // from the first one's double click.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pointIn(9, 2));
    view.click(1, 0);
    view.click(1, 0);
    return view.selectedText();
}

TEST(TerminalView, ClaimsTheShellsKeysAndLeavesTheApplicationItsOwn)
{
    ShownView view(20, 4);
    QStringList fired;
    for (const QString keys : {"Ctrl+W", "F1", "Alt+F", "Ctrl+Shift+W", "Alt+1", "Ctrl+PgDown", "Ctrl+0"})
        new QShortcut(QKeySequence(keys), &view, [&fired, keys] { fired.append(keys); });
    const QStringList keys{"ctrl+w", "F1",        "alt+f",  "ctrl+shift+w", "ctrl+shift+c",
                           "alt+1",  "ctrl+Next", "ctrl+0", "Tab",          "Return"};
    // The keys come from another process and arrive over time. Return is last, so its \r marks the
    // end of the wait below.
    ASSERT_EQ(runTool("xdotool", QStringList("key") + keys).status, 0);

    QByteArray sent;
    EXPECT_TRUE(eventually([&] { return (sent += view.takeSent()).endsWith('\r'); }));
    // Ctrl+W, F1, Alt+F, Tab and Return reach the shell. The first three also have shortcuts here,
    // which must not fire.
    EXPECT_EQ(sent, "\x17\eOP\ef\t\r");
    EXPECT_THAT(fired, testing::ElementsAre("Ctrl+Shift+W", "Alt+1", "Ctrl+PgDown", "Ctrl+0"));
}

TEST(TerminalView, SendsOnlyWhatAnInputMethodCommits)
{
    ShownView view(20, 4);
    QInputMethodEvent composing("´", {});
    QApplication::sendEvent(&view, &composing);
    QInputMethodEvent committed;
    committed.setCommitString("é");
    QApplication::sendEvent(&view, &committed);
    EXPECT_EQ(view.takeSent(), "é");
}

TEST(TerminalView, MouseGoesToTheProgramUnlessShiftIsHeld)
{
    ShownView view(20, 4);
    // Mode 1002 reports buttons and drags, mode 1006 chooses the form of the reports checked
    // below.
    view.feed("hello world\e[?1002;1006h");
    view.drag(view.pointIn(0, 0), view.pointIn(5, 0));
    view.turnWheel(-1);
    // Cells count from 1: press at 1;1, motion at 6;1 with 32 added to the button, release with a
    // small m, then 65 for the wheel turned down.
    EXPECT_EQ(view.takeSent(), "\e[<0;1;1M\e[<32;6;1M\e[<0;6;1m\e[<65;2;4M");
    EXPECT_EQ(view.selectedText(), "");

    // The drag ends in the left half of cell 5, so that cell stays out and columns 0 to 4 give
    // "hello".
    view.drag(view.pointIn(0, 0), view.pointIn(5, 0), Qt::ShiftModifier);
    EXPECT_EQ(view.takeSent(), "");
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    view.drag(view.pointIn(6, 0), view.pointIn(15, 0), Qt::ShiftModifier);
    // The middle button pastes the current selection, "world", while paste() takes the clipboard,
    // which still holds "hello".
    view.click(0, 0, Qt::ShiftModifier, Qt::MiddleButton);
    view.paste();
    EXPECT_EQ(view.takeSent(), "worldhello");
}

TEST(TerminalView, OpensLinksOnlyWithControl)
{
    ShownView view(30, 4);
    const QSignalSpy opened(&view, &TerminalView::linkActivated);
    view.feed("see https://a.example.");
    view.click(8, 0);
    view.click(1, 0, Qt::ControlModifier);
    view.click(12, 0, Qt::ControlModifier);
    // Just the third click counts: the first lacks Control and the second is on "see". The full
    // stop after the address is not part of the link.
    EXPECT_THAT(opened, testing::ElementsAre(QVariantList{"https://a.example"}));
}

TEST(TerminalView, StaysScrolledBackUntilSomethingIsTyped)
{
    ShownView view(20, 4);
    view.feed(numberedLines(50));
    // The cursor's empty line follows line50, so the four rows begin with line48. A page back
    // moves three rows, to line45.
    QTest::keyClick(&view, Qt::Key_PageUp, Qt::ShiftModifier);
    view.feed("more\r\n");
    EXPECT_EQ(topWord(view), "line45");
    view.sendText("x");
    // At the bottom again, the rows are line49, line50, "more" and the empty cursor line.
    EXPECT_EQ(topWord(view), "line49");
}

TEST(TerminalView, FindBarSearchesTheScrollbackAndKeepsItsKeys)
{
    ShownView view(60, 8);
    // 4 + 52 columns come before "Needle", so at 60 columns it breaks after "Need" and is found
    // only if wrapped rows are searched as one line.
    view.feed("old " + QByteArray(52, '.') + "Needle\r\n" + numberedLines(50) + "needle");
    view.showFindBar();
    auto* field = view.findChild<QLineEdit*>("find.field");
    const auto* result = view.findChild<QLabel*>("find.result");
    QTest::keyClicks(field, "needle");
    EXPECT_EQ(result->text(), "2 von 2");
    // The search starts at the newest match, 2 of 2. Return goes to the older one, which must stay
    // current when new output adds a third.
    QTest::keyClick(field, Qt::Key_Return);
    view.feed(" NEEDLE");
    EXPECT_TRUE(eventually([&] { return result->text() == "1 von 3"; }));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(view.takeSent(), "");
    EXPECT_EQ(topWord(view), "old");
}

TEST(TerminalView, PaintsJoinedLinesAndNoBackgroundWhenTransparent)
{
    ShownView view(6, 4);
    // With the cursor hidden: three green horizontal strokes, one red cell, then a vertical stroke
    // in column 4 of the first two rows.
    view.feed("\e[?25l\e[38;2;0;255;0m───\e[41m \e[49m│\e[2;5H│");
    view.setBackgroundOpacity(0);
    const QImage image = pictureOf(view);
    EXPECT_EQ(image.pixelColor(view.pointIn(1, 3)).alpha(), 0);
    // Opacity applies to the default background; a colour that the program has set stays solid.
    EXPECT_EQ(image.pixelColor(view.pointIn(3, 0)), TerminalColors().ansi[1]);
    // Goes over every pixel across three cells, so a gap where two strokes meet fails.
    for (int x = 0; x < view.cellRect(3, 0).left(); ++x)
        EXPECT_EQ(image.pixelColor(x, view.cellRect(0, 0).center().y()), Qt::green) << x;
    for (int y = 0; y < view.cellRect(4, 2).top(); ++y)
        EXPECT_EQ(image.pixelColor(view.cellRect(4, 0).center().x(), y), Qt::green) << y;

    view.setBackgroundOpacity(1);
    EXPECT_EQ(pictureOf(view).pixelColor(view.pointIn(1, 3)), TerminalColors().background);
}

TEST(TerminalView, ShowsOutputByItselfEvenIfAnUpdateIsNeverFinished)
{
    ShownView view(6, 4);
    // Mode 2026 holds back drawing until it is reset, which never happens here. The red cell has
    // to appear nonetheless.
    view.feed("\e[?2026h\e[41m ");
    EXPECT_TRUE(eventually([&] { return pictureOf(view).pixelColor(view.pointIn(0, 0)) == TerminalColors().ansi[1]; }));
}

} // namespace
} // namespace qm::test
