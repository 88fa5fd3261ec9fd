/*
 * Checks how text is read back from the screen: by selections of characters, words, lines and
 * blocks, by plain ranges, and as the link under a cell. Positions name a line of the grid and not
 * a row of the screen, so they stay with their text when it scrolls.
 */
#include "QuillmoorTerminal/emulator/Selection.h"
#include "tests/QuillmoorTerminal/emulator/Terminal.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

TEST(ScreenText, SelectionsJoinWrappedLines)
{
    using enum Selection::Unit;
    // The first line wraps into "ls /etc/", "hosts (x" and ")". The wide character does not fit
    // behind "1234567" and moves to the last row, which leaves a gap that must not appear in the
    // text.
    const Terminal terminal(8, 5, "ls /etc/hosts (x)\r\n1234567漢e\u0301  ");
    const auto selected = [&](Selection::Unit unit, Position from, Position to) {
        Selection selection(terminal.screen(), from, unit);
        selection.extendTo(to);
        return selection.text();
    };
    EXPECT_EQ(selected(Character, terminal.at(4, 8), terminal.at(0, 4)), "etc/hosts (x)\n1234567漢e\u0301");
    EXPECT_EQ(selected(Word, terminal.at(1, 1), terminal.at(1, 1)), "/etc/hosts");
    EXPECT_EQ(selected(Word, terminal.at(1, 1), terminal.at(0, 1)), "ls /etc/hosts");
    EXPECT_EQ(selected(Line, terminal.at(1, 0), terminal.at(1, 0)), "ls /etc/hosts (x)");
    // A block takes columns 3 and 4 of each row and keeps the rows apart even where a line wraps.
    // The third row holds only ")" and gives an empty line.
    EXPECT_EQ(selected(Block, terminal.at(0, 5), terminal.at(3, 3)), "/e\nts\n\n45");
}

TEST(ScreenText, ReadsNothingLeftOfTheFirstColumn)
{
    const Terminal terminal(6, 3, "abc\r\n漢字x");
    // Columns left of the screen count as its edge. A block from -9 to -1 is therefore empty in
    // both rows, while the running text still has all of the first line.
    const struct {
        Position from;
        Position to;
        QString block;
        QString text;
    } cases[] = {
        {terminal.at(0, -3), terminal.at(1, 2), "ab\n漢", "abc\n漢"},
        {terminal.at(0, -9), terminal.at(1, -1), "\n", "abc\n"},
        {terminal.at(1, -1), terminal.at(1, 5), "漢字x", "漢字x"},
    };
    for (const auto& [from, to, block, text] : cases) {
        EXPECT_EQ(textInBlock(terminal.screen(), from, to), block) << from.column << " " << to.column;
        EXPECT_EQ(textIn(terminal.screen(), {from, to}), text) << from.column << " " << to.column;
    }
    EXPECT_EQ(terminal.screen().grid().line(terminal.at(0, 0).line).at(-1), Cell());
}

TEST(ScreenText, SelectionScrollsAlongUntilItsTextIsOverwritten)
{
    Terminal terminal(8, 2, "one\r\ntwo");
    const Selection one(terminal.screen(), terminal.at(0, 0), Selection::Unit::Word);
    const Selection two(terminal.screen(), terminal.at(1, 0), Selection::Unit::Word);
    // Overwrites the "t" of "two" and then scrolls both lines off the screen. Scrolling alone
    // leaves a selection valid; changed text does not.
    terminal.emulator.feed("\rx\n\n\n");
    EXPECT_FALSE(one.isOutdated());
    EXPECT_EQ(one.text(), "one");
    EXPECT_TRUE(two.isOutdated());
}

TEST(ScreenText, FindsAddressesWithoutThePunctuationAroundThem)
{
    // Brackets that pair up within an address belong to it, those around it do not. An explicit
    // link wins over the address it shows, and the semicolon in its target is kept.
    const std::pair<QByteArray, QString> cases[] = {
        {"(https://a.example/x_(y)?z=1).", "https://a.example/x_(y)?z=1"},
        {"<HTTP://a.example>", "HTTP://a.example"},
        {"\e]8;id=1;https://real.example/a;b\ahttps://shown.example\e]8;;\a", "https://real.example/a;b"},
        {"nothing to open here", ""},
    };
    for (const auto& [output, address] : cases) {
        const Terminal terminal(10, 4, output);
        // The cell is in the second row, so at ten columns the address has to be put together
        // across the wrap.
        EXPECT_EQ(linkAt(terminal.screen(), terminal.at(1, 2)).value_or(Link()).address, address);
    }
}

} // namespace
} // namespace qm::test
