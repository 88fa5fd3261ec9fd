/*
 * Feeds terminal output to small emulators and compares the resulting text, styles, links, replies
 * and reported effects with what is expected. Several tests feed the same output twice, once whole
 * and once a byte at a time, so that parsing has to carry its state across calls and the quick
 * ways through it have to agree with the slow ones. Expected screens are written with "|" between
 * the lines. The later tests flood the scrollback and the tables of styles and links, then check
 * that the cells which remain still lead to their own colours and addresses.
 */
#include "tests/QuillmoorTerminal/emulator/Terminal.h"
#include "tests/support/Support.h"

#include <malloc.h>

#include <array>
#include <memory>
#include <random>

namespace qm::test {
namespace {

TEST(Emulator, EditsTheScreenHoweverTheOutputIsCut)
{
    // Fills all four rows and leaves the cursor behind "d4" in the last one, so a scroll or a
    // moved line shows in the expected text without further setup.
    const QByteArray filled = "a1\r\nb2\r\nc3\r\nd4";
    // Each case runs on 6 columns and 4 rows. For example, "abcdef\r\e[2@\e[3P\e[C\e[X" first
    // becomes "  abcd", then "bcd" once three characters are deleted; the cursor steps to the "c"
    // and erases it, which leaves "b d".
    const struct {
        const char* name;
        QByteArray output;
        // Blanks at the end of a row and empty rows at the end of the screen are left out. A "|"
        // may also be a printed character: in "x| |" the first separates the rows and the second
        // was written by the output.
        QString screen;
    } cases[] = {
        {"wrap waits for the next character", "abcdef\r\nx", "abcdef|x"},
        {"erasing to the end spares the last column", "abcdef\e[Kg", "abcdef|g"},
        {"no wrap", "\e[?7labcdefgh", "abcdeh"},
        {"erasing without wrap takes the last column", "\e[?7labcdefg\e[K", "abcde"},
        {"wrap switched on at the last column", "\e[?7labcdefg\e[?7hxy", "abcdex|y"},
        {"insert mode", "abcdef\r\e[4hXY", "XYabcd"},
        {"insert, delete and erase characters", "abcdef\r\e[2@\e[3P\e[C\e[X", "b d"},
        {"repeat", "\e[bä\e[3b", "ääää"},
        {"repeat only right after the character", "a\n\e[3b|\e[Hx\e[1;2H\e[2b", "x| |"},
        {"tab stops", "\e[3g\e[3G\eH\r\ta\tb\e[2Zc", "c a  b"},
        {"region scrolls up", filled + "\e[2;3r\e[3H\nx", "a1|c3|x|d4"},
        {"region at the top scrolls up", filled + "\e[1;3r\e[2S", "c3|||d4"},
        {"region scrolls down", filled + "\e[2;3r\e[2H\eMx", "a1|x|b2|d4"},
        {"insert and delete lines", filled + "\e[2H\e[L\e[H\e[M", "|b2|c3"},
        {"origin mode", "\e[2;3r\e[?6ha\e[9;2Hb", "|a| b"},
        {"side margins", filled + "\e[?69h\e[2;3s\e[S\e[1;2Hxyz", "axy|bz|c4|d"},
        {"alternate screen", "ab\e[?1049h\e[Hxyz\e[?1049lc", "abc"},
        {"leaving the alternate screen twice", "a\e[?1049h\e[Hb\e[?1049l\e[4;1H\e[?1049lc", "ac"},
        {"entering the alternate screen twice", "ab\n\e[?1049hcd\e[?1049hx", "|    x"},
        {"line drawing", "\e(0lq\e(Bq\e)0\x0ek\x0fk", "┌─q┐k"},
        {"wide character at the edge", "abcde漢", "abcde|漢"},
        {"halves of wide characters", "漢字漢\e[2Gx\e[5Gy", " x字y"},
        {"combining marks", "\u0301abcdee\u0301漢\u0308", "abcdee\u0301|漢\u0308"},
        {"broken UTF-8", "\xc0\xe2\x82x\xed\xa0", "\ufffd\ufffdx\ufffd\ufffd"},
        {"control inside a sequence", "ab\e[\r2Cc\e[1\x18m", "abcm"},
        {"strings and unknown sequences", "a\eP+q\a1\e\\b\e_x\e\\c\e]77;ü\ad\e[>4;2me\e[1;2 $zf", "abcdef"},
        {"many and huge parameters", "\e[" + QByteArray("2;").repeated(1000) + "Ha\e[99999999999Cb", "| a   b"},
    };
    for (const auto& [name, output, screen] : cases) {
        EXPECT_EQ(Terminal(6, 4, output).text(), screen) << name;
        // Here each call ends after one byte, often within an escape sequence or a UTF-8
        // character, so the emulator has to resume where the last call stopped.
        Terminal byteWise(6, 4);
        // The reference lets the one-byte view point into the output itself.
        for (const char& byte : output)
            byteWise.emulator.feed({&byte, 1});
        EXPECT_EQ(byteWise.text(), screen) << name;
    }
}

TEST(Emulator, ReadsColorsWithBothSeparators)
{
    // One style for all the spellings below: a direct foreground, a background from the palette,
    // and bold. The underline that the last spelling switches on has to be gone again.
    const Style expected{.foreground = {0x010203, CellColor::Direct},
                         .background = {200, CellColor::Indexed},
                         .attributes = Style::Bold};
    // The colon form may have an empty field before the three components, as in "38:2::1:2:3". In
    // the last spelling 58 sets a colour that the style does not hold, yet its parameters must be
    // consumed: read on their own, 4, 7 and 9 would switch on underline, inverse and strikeout.
    // The unfinished "38;5" at the end changes nothing.
    for (const QByteArray rendition : {"38;2;1;2;3;48;5;200;1", "38:2:1:2:3;48:5:200;1", "38:2::1:2:3;1;48;5;200",
                                       "58;2;4;7;9;59;38;2;1;2;3;48;5;200;4:3;4:0;1;38;5"})
        EXPECT_EQ(Terminal(6, 2, "\e[" + rendition + "mx").styleAt(0, 0), expected) << rendition.constData();

    // The second line feed scrolls a two-row screen, and the row that comes in takes the
    // background alone, without underline or red. 104 is the fifth of the bright backgrounds,
    // which start at 100, so its palette index is 8 + 4 = 12.
    const Terminal erased(6, 2, "\e[4;31;104m\n\n");
    EXPECT_EQ(erased.styleAt(1, 5), (Style{.background = {12, CellColor::Indexed}}));
}

TEST(Emulator, ColorsTheSameOnTheShortPathsAsOnTheGeneralOne)
{
    // Complete colours stand beside ones with missing, empty, surplus or too large parameters, and
    // beside renditions that combine a colour with something else. A short path must either treat
    // them as the general path does or leave them to it.
    const QByteArray renditions[] = {
        "38;2;1;2;3",
        "48;2;255;0;128",
        "38;2;300;70000;2",
        "38;2;1;2",
        "38;2;;;",
        "48;2",
        "38;2;1;2;3;4",
        "38:2::1:2:3",
        "38:2:1:2:3",
        "48;5;200",
        "48;5;256",
        "38;5;",
        "38;5",
        "38;5;7;1",
        "38:5:9",
        "38;3;1;2;3",
        "1;38;2;9;8;7;4",
        "0;48;2;1;1;1",
        "38;2;1;2;3;0",
        "4:3;38;2;5;6;7",
        "31",
        "",
        "0",
        "1;4;7",
        "39;49",
    };
    // The pen starts with attributes and both colours set, so that a path which resets too much or
    // too little gives a different style.
    const QByteArray pen = "\e[1;3;4;35;46m";
    for (const QByteArray& rendition : renditions) {
        const QByteArray output = pen + "\e[" + rendition + "mx";
        const Terminal whole(4, 1, output);
        // Behind another parameter the rendition takes the general path; 29 ends a strikeout, which none starts.
        const Terminal general(4, 1, pen + "\e[29;" + rendition + "mx");
        Terminal byteWise(4, 1);
        for (const char& byte : output)
            byteWise.emulator.feed({&byte, 1});
        EXPECT_EQ(whole.styleAt(0, 0), general.styleAt(0, 0)) << rendition.constData();
        EXPECT_EQ(whole.styleAt(0, 0), byteWise.styleAt(0, 0)) << rendition.constData();
    }
    // Components above 255 are limited to 255 and not cut to their low byte: 300 and 70000 both
    // become FF, and 2 stays 02.
    EXPECT_EQ(Terminal(4, 1, "\e[38;2;300;70000;2mx").styleAt(0, 0).foreground,
              (CellColor{0xFFFF02, CellColor::Direct}));
    // 256 is outside the palette, so the background keeps the 1 that "\e[41m" gave it.
    EXPECT_EQ(Terminal(4, 1, "\e[41m\e[48;5;256mx").styleAt(0, 0).background, (CellColor{1, CellColor::Indexed}));
}

TEST(Emulator, ColorsTheSameWhetherSequencesComeWholeOrInPieces)
{
    // Each letter is written under the rendition before it and lands in the column of its place in
    // the alphabet. The one before "d" has 42 parameters, 1, forty times 31, and 4, so the last
    // one falls beyond the limit and "d" is bold and red but not underlined. The "m" of
    // "\e[41;2$m" and "\e[3 m" follows an intermediate byte, which makes these different sequences
    // from a rendition.
    const QByteArray output = "a\e[35mb\e[39mc\e[1;" + QByteArray("31;").repeated(40) + "4md\e[99999;38;5;200me" +
                              "\e[0;7;48:2::1:2:3mf\e[?5mg\e[0m\e[41;2$mh\e[3 mi\e[;1mj";
    Terminal whole(20, 2, output);
    Terminal byteWise(20, 2);
    for (const char& byte : output)
        byteWise.emulator.feed({&byte, 1});
    EXPECT_EQ(whole.text(), "abcdefghij");
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(whole.styleAt(0, column), byteWise.styleAt(0, column)) << column;
    EXPECT_EQ(whole.styleAt(0, 1).foreground, (CellColor{5, CellColor::Indexed}));
    EXPECT_EQ(whole.styleAt(0, 3), (Style{.foreground = {1, CellColor::Indexed}, .attributes = Style::Bold}))
        << "parameters beyond the limit are dropped";
    // The unknown parameter 99999 in front does not keep the colour behind it from being applied.
    EXPECT_EQ(whole.styleAt(0, 4).foreground, (CellColor{200, CellColor::Indexed}));
}

TEST(Emulator, WritesLongTextAsItWritesEachCharacter)
{
    // Long runs of text are written in blocks, short ones and single characters one by one.
    QByteArray printable;
    // From "!" to "~" there are 94 characters, and the space added below makes 95. The text starts
    // with "!" because allText() trims blanks at its start.
    for (char c = '!'; c < 0x7F; ++c)
        printable += c;
    printable += ' ';
    // On 150 columns the first run fills columns 0 to 94 and the plain one 95 to 127. The blue one
    // starts at 128 and its 285 characters run on through two more rows, so a block of text also
    // has to be split where a row ends. The last row is written in insert mode.
    const QByteArray output = "\e[38;5;196m" + printable + "\e[0m" + printable.left(33) + "\e[44m" +
                              printable.repeated(3) + "\r\n\e[4hx" + printable.left(17);
    Terminal whole(150, 6, output);
    Terminal byteWise(150, 6);
    for (const char& byte : output)
        byteWise.emulator.feed({&byte, 1});
    EXPECT_EQ(whole.text(), byteWise.text());
    EXPECT_EQ(whole.allText().left(printable.size() + 33), QString::fromLatin1(printable + printable.left(33)));
    for (int row = 0; row < 6; ++row) {
        const Line& wholeLine = whole.screen().grid().line(whole.at(row, 0).line);
        const Line& byteWiseLine = byteWise.screen().grid().line(byteWise.at(row, 0).line);
        // The comparison has to stop here if the sizes differ, as the loop below reads both lines
        // up to the size of one.
        ASSERT_EQ(wholeLine.size(), byteWiseLine.size()) << row;
        for (int column = 0; column < wholeLine.size(); ++column) {
            EXPECT_EQ(wholeLine.at(column).code, byteWiseLine.at(column).code) << row << ' ' << column;
            EXPECT_EQ(whole.styleAt(row, column), byteWise.styleAt(row, column)) << row << ' ' << column;
        }
    }
    // Columns 94 and 95 are the two sides of a change of style: the coloured space that ends the
    // first run and the plain "!" that follows it.
    EXPECT_EQ(whole.styleAt(0, 94).foreground, (CellColor{196, CellColor::Indexed}));
    EXPECT_EQ(whole.styleAt(0, 95), Style());
    EXPECT_EQ(whole.styleAt(0, 140).background, (CellColor{4, CellColor::Indexed}));

    // Text is read sixteen bytes at a time: whatever ends it is found at each place within them and behind them.
    for (const QByteArray end : {"\x1f", "\x7f", "\x80", "\xff", "\xc3\xa4", "\e[31m", "\b\b"}) {
        // Forty characters make two blocks of sixteen and a rest of eight, so the interruption
        // falls at each place in a block, on both borders and in the rest. The screen has 50
        // columns, which keeps wrapping out of it.
        for (int at = 0; at < 40; ++at) {
            const QByteArray cut = printable.left(40).insert(at, end);
            Terminal cutWhole(50, 2, cut);
            Terminal cutByteWise(50, 2);
            for (const char& byte : cut)
                cutByteWise.emulator.feed({&byte, 1});
            EXPECT_EQ(cutWhole.text(), cutByteWise.text()) << end.toHex().constData() << ' ' << at;
        }
    }
}

TEST(Emulator, AnswersQueriesButGivesNothingAway)
{
    // With origin mode on, the cursor is reported relative to the region, so "\e[2;3H" comes back
    // as 2;3 although it is the screen's third row. The size is given as rows, then columns. A
    // mode is answered with 1 when set, 2 when reset and 0 when unknown. Colour replies double
    // each byte, 10 to 1010, and end as their query did. The last case gets no reply at all: a
    // program reads replies as if they were typed, so title and clipboard must not come back that
    // way.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"\e[c\e[5n", "\e[?62;22c\e[0n"},
        {"\e[2;4r\e[?6h\e[2;3H\e[6n", "\e[2;3R"},
        {"\e[18t", "\e[8;4;6t"},
        {"\e[?2004h\e[?2004$p\e[?1002$p\e[?77$p", "\e[?2004;1$y\e[?1002;2$y\e[?77;0$y"},
        {"\e]4;196;?\a\e]11;#102030\a\e]11;?\e\\", "\e]4;196;rgb:ffff/0000/0000\a\e]11;rgb:1010/2020/3030\e\\"},
        {"\e]2;rm -rf\a\e[21t\e[20t\e]52;c;?\a\eP$qrm\e\\\x05", ""},
    };
    // A new emulator for each case keeps modes and colours from reaching the next one.
    for (const auto& [query, reply] : cases)
        EXPECT_EQ(Emulator(6, 4).feed(query).reply, reply);
}

TEST(Emulator, ReportsTitleBellAndClipboard)
{
    Emulator emulator(6, 4);
    // The control character U+009B is dropped from the title, and "aGk=" is Base64 for "hi". The
    // "\a" that ends the title is part of that sequence, so it does not count as a bell.
    const auto effects = emulator.feed("\e]0;Grü\u009bße\a\e]52;c;aGk=\e\\");
    EXPECT_EQ(effects.title, "Grüße");
    EXPECT_EQ(effects.clipboard, "hi");
    EXPECT_FALSE(effects.bell);
    // The title is put on the stack, replaced by "vim" and taken back within one call, so the
    // effects hold the restored title.
    EXPECT_EQ(emulator.feed("\e[22t\e]2;vim\a\e[23t").title, "Grüße");
    EXPECT_TRUE(emulator.feed("\a").bell);
    // A "?" in place of the data asks for the clipboard, which must not be mistaken for new
    // contents.
    EXPECT_FALSE(emulator.feed("\e]52;c;?\a").clipboard);
}

TEST(Emulator, RecoversFromAProgramThatWasCutOff)
{
    // The output stops with the alternate screen, mouse tracking, a region, a red pen and line
    // drawing switched on, and in the middle of a title.
    Terminal terminal(6, 4, "$ \e[?1049h\e[?1002h\e[2;3r\e[31m\e(0\e]0;half");
    // This has to end the unfinished title as well, or the "q" below would be taken as part of it.
    // With line drawing still on, the "q" would come out as "─".
    terminal.emulator.resetModes();
    terminal.emulator.feed("q");
    EXPECT_EQ(terminal.text(), "$ q");
    EXPECT_EQ(terminal.styleAt(0, 2), Style());
    EXPECT_EQ(terminal.emulator.modes().mouseTracking, Modes::MouseTracking::Off);
}

TEST(Emulator, KeepsTenThousandLinesUntilTheyAreCleared)
{
    Terminal terminal(6, 2);
    // The first line stays empty, so number n stands on line n and there are 10,101 lines. Two are
    // on the screen and 10,000 above it, which makes 99 the oldest number left.
    for (int number = 1; number <= 10'100; ++number)
        terminal.emulator.feed("\r\n" + QByteArray::number(number));
    // Scrolling on the alternate screen must add nothing to the scrollback; otherwise 99 would no
    // longer be the oldest line.
    terminal.emulator.feed("\e[?1049hx\n\n\n\e[?1049l");
    EXPECT_TRUE(terminal.allText().startsWith("99|100|"));
    // Clearing the screen moves its lines into the scrollback, so 10100 is still there above
    // "top". "\e[3J" then empties the scrollback and leaves the screen alone.
    terminal.emulator.feed("\e[H\e[2Jtop");
    EXPECT_TRUE(terminal.allText().endsWith("|10100|top"));
    terminal.emulator.feed("\e[3J");
    EXPECT_EQ(terminal.allText(), "top");
}

TEST(Emulator, RewrapsWithoutLosingTextOrTheCursor)
{
    // With the detour the sizes change while the alternate screen is shown, and the main screen
    // behind it has to be rewrapped all the same.
    for (const QByteArray detour : {"", "\e[?1049h"}) {
        Terminal terminal(10, 4, "one two 漢字漢字 three\r\nshort\r\n$ 12345678" + detour);
        // Each size follows from the one before. At one column the wide characters do not fit, yet
        // they must be there again at the wider sizes.
        for (const auto& [columns, rows] : {std::pair(7, 3), {1, 1}, {3, 9}, {30, 4}})
            terminal.emulator.resize(columns, rows);
        // The "9" shows where the cursor ended up: it has to land right behind the "8".
        terminal.emulator.feed("\e[?1049l9");
        EXPECT_EQ(terminal.allText(), "one two 漢字漢字 three|short|$ 123456789");
    }

    Terminal full(6, 2, "1\r\n2\r\n3");
    // A full screen that grows takes lines back from the scrollback, here the "1". After the
    // screen has been cleared, growing adds blank rows instead, and the old lines stay above.
    full.emulator.resize(6, 3);
    EXPECT_EQ(full.text(), "1|2|3");
    full.emulator.feed("\e[H\e[2J$");
    full.emulator.resize(5, 4);
    EXPECT_EQ(full.text(), "$");

    // Where the view is scrolled to must not change what the screen shows.
    for (const bool isScrolledBack : {false, true}) {
        // "abcdefghi" takes three rows, of which the second and third are then overwritten with
        // spaces. At five columns the blank rest of that line needs no rows of its own, so "j"
        // follows directly below "abcd".
        Terminal blanked(4, 4, "abcdefghi\r\nj\e[2H    \e[3H \e[H");
        // This lies in the third row, one of those that are gone after the resize.
        Position top = blanked.at(2, 0);
        blanked.emulator.resize(5, 4, isScrolledBack ? &top : nullptr);
        EXPECT_EQ(blanked.text(), "abcd|j") << isScrolledBack;
    }

    // The region starts at row 5 and the cursor stands in row 9, both beyond the two rows that
    // remain. Output afterwards has to use the new screen, even for a character wider than its
    // single column.
    Terminal shrunk(6, 9, "\e[5;9r\e[9H");
    shrunk.emulator.resize(1, 2);
    shrunk.emulator.feed("\n漢\r\nb");
    EXPECT_EQ(shrunk.text(), "漢|b");
}

/// With the scrollback. It stays the same while the cursor stays on its character.
QString textBeforeCursor(const Terminal& terminal)
{
    const Screen& screen = terminal.screen();
    // Wrapped lines are joined, so the result does not depend on the width and can be compared
    // across sizes.
    return textIn(screen, {{screen.grid().firstLine(), 0}, terminal.at(screen.cursor().row, screen.cursor().column)});
}

TEST(Emulator, KeepsTheTextBelowTheCursorWhenNarrowed)
{
    // Seven times a short line, one that breaks at 40 and 30 columns, and one that wraps already: 28 rows at 80
    // columns, the first four in the scrollback.
    QByteArray output;
    for (int group = 0; group < 7; ++group) {
        for (const int length : {20, 70, 130}) {
            QByteArray line = QByteArray::number(group) + ':' + QByteArray::number(length) + ' ';
            // Each letter follows from its column, so lost or repeated text shows. The last one of
            // a line of 130 is number 129, and 129 % 26 is 25, a "z".
            while (line.size() < length)
                line += char('a' + line.size() % 26);
            // There is no line break after the last line, which keeps it in the bottom row of the
            // screen.
            output += (output.isEmpty() ? "" : "\r\n") + line;
        }
    }

    // With the cursor on the top row, the text from there on needs more than the screen at either width; in the
    // middle row 11 it does at 30 columns and with 10 rows, from the bottom row never. Then the cursor goes to the
    // start of the top row.
    struct Case {
        int row;
        int columns;
        int rows;
        // Whether the cursor stays on its character, which it does when the text from its row on
        // fits the new screen. Row 11 is the second half of group 3's long line, and the cursor is
        // at its character 85. At 40 columns two rows of that line are left and three groups of 7
        // rows follow, 23 in all, which fits 24. At 30 columns it is 3 + 27 = 30, which does not.
        bool keepsCell;
    };
    for (const auto [row, columns, rows, keepsCell] : {Case{0, 40, 24, false},
                                                       {0, 30, 24, false},
                                                       {11, 40, 24, true},
                                                       {11, 30, 24, false},
                                                       {11, 80, 10, false},
                                                       {23, 40, 24, true},
                                                       {23, 30, 24, true}}) {
        Terminal terminal(80, 24, output + "\e[" + QByteArray::number(row + 1) + ";6H");
        const QString all = terminal.allText();
        const QString before = textBeforeCursor(terminal);
        // Makes sure that the text is complete from its first line to its last character before it
        // serves as the measure.
        ASSERT_TRUE(all.startsWith("0:20 ") && all.endsWith("xyzabcdefghijklmnopqrstuvwxyz"));
        const auto context = testing::Message() << "row " << row << ", " << columns << "x" << rows;

        terminal.emulator.resize(columns, rows);
        EXPECT_EQ(terminal.allText(), all) << context;
        if (keepsCell)
            EXPECT_EQ(textBeforeCursor(terminal), before) << context;
        else
            EXPECT_EQ(std::pair(terminal.screen().cursor().row, terminal.screen().cursor().column), std::pair(0, 0))
                << context;

        // Back at the old width the text has to be whole again in both cases. Where the cursor
        // kept its character, it also returns to its old row.
        terminal.emulator.resize(80, 24);
        EXPECT_EQ(terminal.allText(), all) << context;
        if (keepsCell) {
            EXPECT_EQ(textBeforeCursor(terminal), before) << context;
            EXPECT_EQ(terminal.screen().cursor().row, row) << context;
        }
    }
}

TEST(Emulator, ForgetsStylesAndLinksThatAreGoneButNotThoseInUse)
{
    // The one cell that stays in use: a colour, a link and a combining mark in the first row. The
    // flood rewrites a single cell in the row below, so whatever it replaces there is no longer
    // used.
    Terminal terminal(6, 2, "\e]8;;http://kept\a\e[38;2;1;2;3me\u0301\e]8;;\a\r\n");
    const auto flood = [&](int first) {
        for (int number = first; number < first + 40'000; ++number) {
            const QString output = QString("\r\e]8;;http://%1\a\e[48;2;%2;%3;%4mx\u0302")
                                       .arg(number)
                                       .arg(number >> 16)
                                       .arg(number >> 8 & 255)
                                       .arg(number & 255);
            terminal.emulator.feed(output.toUtf8());
        }
        // The bytes that glibc has handed out, from its arenas and as separate mappings.
        return mallinfo2().uordblks + mallinfo2().hblkhd;
    };
    // The first flood lets the tables grow to the size they work at. The second brings 40,000
    // links and colours that are all new, and may add less than 1 MiB.
    const size_t before = flood(0);
    EXPECT_LT(flood(40'000), before + (1 << 20));
    EXPECT_EQ(terminal.text(), "e\u0301|x\u0302");
    EXPECT_EQ(terminal.styleAt(0, 0).foreground.value, 0x010203u);
    EXPECT_EQ(linkAt(terminal.screen(), terminal.at(0, 0)).value().address, "http://kept");
    EXPECT_EQ(linkAt(terminal.screen(), terminal.at(1, 0)).value().address, "http://79999");
}

TEST(Emulator, KeepsTheColorsAndLinksOfNewOutputWhenTheTablesAreFull)
{
    // Each cell has a colour of its own, and more cells are alive than the table of styles has numbers (2^20). The
    // oldest lines of the scrollback make room; what stays keeps its colours.
    constexpr int columns = Screen::maximumColumns;
    constexpr int lines = 560;
    Terminal colored(columns, 4);
    for (int line = 0; line < lines; ++line) {
        QByteArray output;
        for (int number = line * columns; number < (line + 1) * columns; ++number)
            output +=
                QString("\e[48;2;%1;%2;%3mx").arg(number >> 16).arg(number >> 8 & 255).arg(number & 255).toLatin1();
        // The text fills the row exactly and the wrap is still pending, so the line break leads to
        // the next row without an empty one between.
        colored.emulator.feed(output + "\e[0m\r\n");
    }
    const Grid& grid = colored.screen().grid();
    // The last line of text is the screen's last row but one.
    const LineNumber first = grid.endLine() - 1 - lines;
    EXPECT_GT(grid.screenTop() - grid.firstLine(), lines / 2) << "the scrollback keeps what fits";
    for (LineNumber number = grid.firstLine(); number < grid.endLine() - 1; ++number) {
        const Line& line = grid.line(number);
        ASSERT_EQ(line.size(), columns) << number;
        for (int column = 0; column < columns; ++column) {
            const uint32_t expected = uint32_t((number - first) * columns + column);
            ASSERT_EQ(colored.screen().tables().style(line.at(column)).background,
                      (CellColor{expected, CellColor::Direct}))
                << number - first << ", " << column;
        }
    }

    Terminal linked(columns, 4);
    constexpr int links = 40'000;
    // Without line breaks, link n stands in column n % columns of row n / columns.
    for (int number = 0; number < links; ++number)
        linked.emulator.feed(QString("\e]8;;http://%1\ax").arg(number).toLatin1());
    const LineNumber newest = linked.at(linked.screen().cursor().row, 0).line;
    EXPECT_GT(linked.screen().grid().firstLine(), newest - (links - 1) / columns) << "the oldest links have gone";
    for (const LineNumber number : {linked.screen().grid().firstLine(), newest}) {
        // The row's distance from the newest one gives its index, and column 7 of it holds link
        // index * columns + 7.
        const int expected = int(number - newest + (links - 1) / columns) * columns + 7;
        EXPECT_EQ(linkAt(linked.screen(), {number, 7}).value().address, QString("http://%1").arg(expected));
    }
}

TEST(Emulator, KeepsEachCellsColourWhileCellsMoveAmongNewStyles)
{
    // Each character carries its code in its colour's blue. Most colours are new and some come again after more than
    // the few hundred styles that are remembered, while the screen inserts, deletes, scrolls and resizes in between.
    // First enough styles for a pool whose look-ups wait for memory, where new styles are looked up later.
    const auto withLargePool = [](int columns, int rows) {
        // The first colour component is 7 for all of these. The cells are then removed from screen
        // and scrollback, which leaves 40,000 styles without a user.
        QByteArray output;
        for (int number = 0; number < 40'000; ++number)
            output += QString("\e[48;2;7;%1;%2mx").arg(number >> 8).arg(number & 255).toLatin1();
        return std::make_unique<Terminal>(columns, rows, output + "\e[0m\e[2J\e[3J");
    };
    const auto large = withLargePool(20, 6);
    Terminal& terminal = *large;
    // Insert mode and wrapping stay as they were switched until the opposite entry is drawn, so
    // the other moves run under changing modes.
    const std::array moves{
        "\e[2@",   "\e[3P", "\e[L",   "\e[2M",  "\e[2;5r\e[S\e[r", "\e[2;5r\e[2T\e[r",           "\e[4h", "\e[4l",
        "\e[3;2H", "\r\n",  "\e[?7l", "\e[?7h", "\e[3X",           "\e[?69h\e[3;15s\e[2S\e[?69l"};
    // A fixed seed makes each run the same, so a failure can be repeated.
    std::minstd_rand random(3);
    std::vector<uint32_t> seen;
    for (int step = 0; step < 40'000; ++step) {
        // Once more than 800 are known, about one step in three takes one of the first 800 again.
        const uint32_t variant = seen.size() > 800 && random() % 3 == 0 ? seen[random() % 800] : uint32_t(random());
        seen.push_back(variant);
        // One character in eight is wide, so moves and erasures also cut through pairs of cells.
        const char32_t code = random() % 8 ? U'a' + random() % 26 : U'\u6f22';
        QByteArray output =
            QString("\e[48;2;%1;%2;%3m").arg(variant >> 8 & 255).arg(variant & 255).arg(code & 255).toLatin1() +
            QString::fromUcs4(&code, 1).toUtf8();
        if (random() % 3 == 0)
            output += moves[random() % moves.size()];
        if (random() % 10 == 0)
            output += "\r\n\n";
        terminal.emulator.feed(output);
        if (step % 5'000 == 4'999)
            terminal.emulator.resize(int(12 + random() % 20), int(3 + random() % 6));
    }
    const Grid& grid = terminal.screen().grid();
    int checked = 0;
    for (LineNumber number = grid.firstLine(); number < grid.endLine(); ++number) {
        for (const Cell cell : grid.line(number).cells) {
            if (cell.code == 0)
                continue;
            // The lowest byte of a direct colour is its blue, which was set from the lowest byte
            // of the code: 22 for U+6F22, for example. A cell that moved without its style, or
            // whose number now means another style, fails here.
            ASSERT_EQ(terminal.screen().tables().style(cell).background.value & 255, cell.code & 255) << number;
            ++checked;
        }
    }
    // Guards against a pass that compared next to nothing.
    EXPECT_GT(checked, 5'000);

    // A style that comes again after many others has its number from before, so that a table does not fill up.
    const auto largeToo = withLargePool(4, 2);
    Terminal& repeated = *largeToo;
    repeated.emulator.feed("\e[H\e[38;2;1;2;3ma");
    // The backspace returns to the same cell, so 2,000 styles pass through column 1 while "a"
    // keeps its own in column 0.
    for (int number = 0; number < 2'000; ++number)
        repeated.emulator.feed(QString("\e[38;2;9;%1;%2mb\b").arg(number >> 8).arg(number & 255).toLatin1());
    repeated.emulator.feed("\e[38;2;1;2;3m\e[3Gc");
    const Line& line = repeated.screen().grid().line(repeated.at(0, 0).line);
    EXPECT_EQ(line.at(2).style, line.at(0).style);
}

TEST(Emulator, GivesAStyleItsOwnNumberAgainOnceTheNumbersHaveBeenSwept)
{
    CellTables tables;
    const Style red{.foreground = {.value = 1, .kind = CellColor::Indexed}};
    const Style blue{.foreground = {.value = 4, .kind = CellColor::Indexed}};
    const uint32_t redId = tables.styleId(red);
    const Grid empty(2, 1, 0);
    // No cell in either grid uses red, so its number becomes free and blue receives it.
    tables.sweep(empty, empty, 0);
    const uint32_t blueId = tables.styleId(blue);
    EXPECT_EQ(blueId, redId) << "the freed number is taken again";
    // Red must now get a new number. Were the old one still remembered for it, the look-up would
    // give blue.
    EXPECT_EQ(tables.style({.style = tables.styleId(red)}), red);
    EXPECT_EQ(tables.style({.style = blueId}), blue);

    // Styles that cells still use keep their numbers through sweeps, and are found again under them.
    const auto styleNumbered = [](uint32_t number) { return Style{.background = {number, CellColor::Direct}}; };
    Grid grid(Screen::maximumColumns, 100, 0);
    std::vector<uint32_t> ids;
    for (uint32_t number = 0; number < 300'000; ++number) {
        ids.push_back(tables.styleId(styleNumbered(number)));
        // One style in three is held by a cell, 100,000 in all. The others are free to go with the
        // next sweep, and their numbers may be given out again, so their entries in ids mean
        // nothing later.
        if (number % 3 == 0)
            grid.row(int(number / 3 / Screen::maximumColumns)).cells.push_back({'x', Cell::Whole, ids.back()});
        if (number % 70'000 == 0)
            tables.sweep(grid, empty, 0);
    }
    tables.sweep(grid, empty, 0);
    for (uint32_t number = 0; number < 300'000; number += 3)
        ASSERT_EQ(tables.styleId(styleNumbered(number)), ids[number]) << number;
}

TEST(Emulator, ColorsRightWithARenditionSeenBeforeTheStylesWereSwept)
{
    Terminal terminal(6, 2, "\e[31mx\e[0m\e[2J\e[3J");
    // Enough styles for a sweep, which frees the number of the red one and may give it to another.
    for (int number = 0; number < 70'000; ++number)
        terminal.emulator.feed(
            QString("\r\e[48;2;%1;%2;%3mx").arg(number >> 16).arg(number >> 8 & 255).arg(number & 255).toUtf8());
    // The reset brings back the default pen, and then the very bytes of the first rendition
    // follow. If their old style number were reused, "y" would have whatever colour holds that
    // number now.
    terminal.emulator.feed("\ec\e[31my");
    EXPECT_EQ(terminal.styleAt(0, 0), (Style{.foreground = {1, CellColor::Indexed}}));
}

} // namespace
} // namespace qm::test
