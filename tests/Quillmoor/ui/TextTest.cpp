/*
 * Checks the small text helpers and the controls that show their results: color parsing, inline
 * markup, tool tips, label wrapping and symbols. Most cases compare exact results, while label
 * heights are compared with the height of one line, so they do not depend on the font's size.
 */
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QTextDocumentFragment>

namespace qm::test {

TEST(HexColor, TakesSixDigitsAndNothingElse)
{
    for (const char* text : {"#5AC8FA", "5ac8fa", " \t#5AC8FA "})
        EXPECT_EQ(parseHexColor(text), QColor(0x5A, 0xC8, 0xFA)) << text;
    // The sign counts as one of the six characters, and the remaining five digits are read as
    // 0x05AC8F.
    EXPECT_EQ(parseHexColor("+5AC8F"), QColor(0x05, 0xAC, 0x8F));
    for (const char* text : {"", "#", "#FFF", "#5AC8FA80", "#GGGGGG", "##5AC8F", "#5AC8FA\n", "0x5AC8", "# 5AC8F"})
        EXPECT_FALSE(parseHexColor(text)) << text;
}

TEST(InlineMarkdown, MarksSpansButNeverReadsArgumentsAsMarkup)
{
    // Arguments go in as plain text: the %2 and the asterisks inside the first one survive. In the
    // code span, a**b_ followed by the argument * and the literal ** gives a**b_***. The last **
    // has no partner and stays as it is.
    const StyledText styled = parseInlineMarkdown("für **%1** mit `a**b_%2**`, 5 % **offen", {"`x` %2**", "*"});
    EXPECT_EQ(styled.text, "für `x` %2** mit a**b_***, 5 % **offen");
    ASSERT_EQ(styled.formats.size(), 2);
    EXPECT_EQ(styled.text.mid(styled.formats[0].start, styled.formats[0].length), "`x` %2**");
    EXPECT_GT(styled.formats[0].format.fontWeight(), QFont::Normal);
    EXPECT_EQ(styled.text.mid(styled.formats[1].start, styled.formats[1].length), "a**b_***");
}

TEST(PlainText, ToolTipsShowMarkupAsItStands)
{
    const QString name = "<b>x</b> &amp; <img src=/etc/passwd>  y";
    EXPECT_EQ(QTextDocumentFragment::fromHtml(plainToolTip(name)).toPlainText(), name);
}

TEST(Label, BreaksAWordThatIsTooLongAndKeepsItsLineLimit)
{
    Label label(QString(300, 'A'));
    const int oneLine = label.heightForWidth(200);
    EXPECT_LT(label.minimumSizeHint().width(), 50);

    label.setWrapping();
    EXPECT_GT(label.heightForWidth(200), 8 * oneLine);
    label.setWrapping(3);
    // The upper bound leaves room for spacing between the lines but not for a fourth one.
    EXPECT_THAT(label.heightForWidth(200), testing::AllOf(testing::Ge(3 * oneLine), testing::Lt(4 * oneLine)));
}

TEST(Symbols, EachOneDrawsSomething)
{
    const QStringList files = QDir(":/symbols").entryList();
    // With an empty list the loop below would pass without comparing anything.
    ASSERT_FALSE(files.isEmpty());
    const QImage blank = symbolIcon({}).pixmap(16).toImage();
    for (const QString& file : files)
        EXPECT_NE(symbolIcon(file.chopped(4)).pixmap(16).toImage(), blank) << qPrintable(file);
}

} // namespace qm::test
