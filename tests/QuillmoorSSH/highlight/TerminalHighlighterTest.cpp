/*
 * Cases are written in a readable notation, with ^ for ESC and <35:42> for a text coloured with
 * code 35. Expected output doubles as input, because stripping the marks gives back what the
 * highlighter is fed. The fixed cases pin down single rules, while the random tests compare with a
 * second implementation in patterns, with the same bytes cut differently, and with the input
 * itself once the colours are removed. The generators have fixed seeds, so a failing round comes
 * back on the next run.
 */
#include "QuillmoorSSH/highlight/TerminalHighlighter.h"

#include "tests/support/Support.h"

#include <QRegularExpression>

#include <random>

namespace qm::test {
namespace {

/// Writes the inserted colours as <36:text>, and every other ESC as ^.
QByteArray readable(const QByteArray& shown)
{
    // Matches a colour only together with its closing 39, so one that is never closed stays
    // visible as ^[35m and fails the comparison. This replacement has to come before that of the
    // remaining ESC bytes, which the pattern needs. Latin-1 maps each byte to one character and
    // back, so even malformed UTF-8 survives the detour through QString.
    static const QRegularExpression colored("\x1b\\[(3[1-6]|94)m([^\x1b]*)\x1b\\[39m");
    return QString::fromLatin1(shown).replace(colored, "<\\1:\\2>").replace('\x1b', '^').toLatin1();
}

QByteArray shown(TerminalHighlighter& highlighter, QByteArray input)
{
    return readable(highlighter.process(input.replace('^', '\x1b')));
}

// The text of a mark ends at the first >, so an expected text cannot contain that character inside
// a mark.
QByteArray withoutMarks(const QByteArray& marked)
{
    static const QRegularExpression mark("<\\d\\d:([^>]*)>");
    return QString::fromLatin1(marked).replace(mark, "\\1").toLatin1();
}

/// Each case is the expected output; the input is the same without the marks.
void expectShown(std::initializer_list<QByteArray> cases, bool tmux = false)
{
    for (const QByteArray& expected : cases) {
        // A new highlighter per case keeps an open colour or an unfinished sequence from reaching
        // the next one.
        TerminalHighlighter highlighter;
        highlighter.restart(tmux);
        EXPECT_EQ(shown(highlighter, withoutMarks(expected)), expected);
    }
}

TEST(TerminalHighlighter, ColorsAddressesPathsStatusWordsAndNumbers)
{
    expectShown({
        "Connected to <36:10.0.0.1:22>\r\n",
        "<36:192.168.0.0/24> <36:fe80::1/64> <36:::1> <35:256.1.1.1> <35:12>:<35:30>:<35:45>",
        "<94:/var/log/syslog> <94:~/bin> <94:../x> a/b https://example.org/index",
        "<31:ERROR> <31:Fehler> <33:Warnung> <32:passed> errors okay",
        "<35:42> <35:3.5GB> <35:100%> <35:250ms> <35:1,5> x86 md5 -1",
        "Größe5 äok „<32:ok>“ <94:/tmp/Übung>→<35:7>",
    });
}

TEST(TerminalHighlighter, LeavesTextAloneThatTheProgramHasColored)
{
    // Foreground, background and inverse suspend the colouring, bold and underline do not.
    // Arguments must not be read as codes of their own: in 38;5;0 the 0 is a palette index and no
    // reset, in 58;5;31 the 31 belongs to the underline colour. In 38;5;9;0 the colour is complete
    // after the 9, so that 0 does reset. Sequences with a > or ? prefix set no colour even when
    // they contain 31.
    expectShown({
        "^[91m1^[0m<35:2>^[44m3^[49m<35:4>^[30m5^[m<35:6>",
        "^[7m1^[27m<35:2>^[1;4m<35:3>",
        "^[38;5;0m1 ^[39m<35:2>^[48;2;0;0;0m3^[0;38:5:1;39m<35:4>",
        "^[48;5;200m1^[0m<35:2>^[38;5;m3^[39m<35:4>^[38;5;1;4m5^[0m<35:6>^[38;5;1:2m7^[38;5;9;0m<35:8>",
        "^[58;5;31m<35:1>^[58;2;7;31;44m<35:2>^[30;58;5;0m3",
        "^[38:5:208;5;39m<35:1>^[48:2::0:0:0;2;49;1;2;3m<35:4>",
        "^[>4;31m<35:1>^[?31m<35:2>",
        "^[30;7m^[?1049h1^c<35:2>",
    });
}

TEST(TerminalHighlighter, PausesOnTheAlternateScreenButNotOnThatOfTmux)
{
    // 1049, 1047 and 47 act on one state, so 1047l ends what 47h began, also when 47 is the second
    // parameter.
    expectShown({"^[?1049h1^[?1049l<35:2>^[?25h<35:3>^[?1;47h4^[?1047l<35:5>"});
    // Here the first 1049h belongs to tmux itself and leaves the colouring on. The second comes
    // from a program inside and pauses it until its 1049l. After tmux has left its screen too, the
    // next 1049h counts as a first one again.
    expectShown({"^[?1049h<35:1>^[?1049h2^[?1049l<35:3>^[?1049l<35:4>^[?1049h<35:5>"}, true);
}

TEST(TerminalHighlighter, NeverColorsInsideAnEscapeSequence)
{
    // A title may end with BEL or ESC \, but a BEL inside a ^P string does not end it, so the 3
    // after it stays plain. An ESC in the middle of a sequence abandons that one and begins
    // another. The last case has 1000 parameters, to show that a long sequence is still followed
    // to its final m.
    expectShown({
        "^]0;10.0.0.1 ok\a<35:1>^]2;2^\\<35:3>",
        "^P1;2|error\a 3^\\<35:4>",
        "^(0<35:1>^#8<35:2>",
        "^^[1m<35:2>^[1^[4m<35:3>",
        "^Pnever ended^c<35:1>",
        "^[" + QByteArray("1;").repeated(1000) + "m<35:2>",
    });
}

TEST(TerminalHighlighter, FollowsASequenceAcrossChunksWithoutHoldingItBack)
{
    // One highlighter sees all three chunks and returns each in full at once. The red split into
    // ^[3 and 1m still keeps the 5 plain, the 6 belongs to the title begun in the chunk before,
    // and only after ^[m is the 7 coloured.
    TerminalHighlighter highlighter;
    EXPECT_EQ(shown(highlighter, "^[3"), "^[3");
    EXPECT_EQ(shown(highlighter, "1m 5 ^]0;"), "1m 5 ^]0;");
    EXPECT_EQ(shown(highlighter, "6\a^[m7"), "6\a^[m<35:7>");
}

TEST(TerminalHighlighter, SkipsOverlongAndMalformedRuns)
{
    // The limit is 8192 bytes for a run: "1 " with 8190 letters just fits, with 8191 it makes 8193
    // and passes uncoloured. In the second case the lines hold an impossible byte, a cut-off
    // character, a surrogate and an overlong form. Each spoils only its own line, so the last 1 is
    // coloured.
    expectShown({
        "<35:1> " + QByteArray(8190, 'x') + "\n1 " + QByteArray(8191, 'x'),
        "1 \xff\n1 \xc3\n1 \xed\xa0\x80\n1 \xe0\x80\x80\n<35:1>",
    });
}

TEST(TerminalHighlighter, FindsTheEndOfARunAndABadByteWhereverTheyStand)
{
    // Runs are searched for their end and for bytes that are not ASCII sixteen bytes at a time.
    const QByteArray digits = QByteArray("1234567890").repeated(4);
    // Positions 1 to 39 cross the block borders at 16 and 32. Starting at 1 leaves digits to
    // colour before the control character.
    for (int at = 1; at < digits.size(); ++at) {
        SCOPED_TRACE(at);
        // The bad byte at the end keeps the second run plain. If the control character were
        // missed, both halves would be one malformed run and the first would lose its colour too.
        for (const char control : {'\x01', '\t', '\x1f', '\x7f'})
            expectShown({"<35:" + digits.left(at) + ">" + control + digits.sliced(at) + "\xff"});
        // With no control character between them, the bad byte spoils the digits on both sides.
        expectShown({digits.left(at) + "\xff" + digits.sliced(at)});
    }
}

TEST(TerminalHighlighter, KeepsTrackWhileSwitchedOff)
{
    TerminalHighlighter highlighter;
    highlighter.setEnabled(false);
    // The text passes unchanged, yet the inverse is remembered. That is why the 2 stays plain
    // after switching on, until ^[m clears it.
    EXPECT_EQ(shown(highlighter, "1^[7m"), "1^[7m");
    highlighter.setEnabled(true);
    EXPECT_EQ(shown(highlighter, "2^[m3"), "2^[m<35:3>");
}

// The count is in pieces, not bytes. The list must not be empty, as its size is the divisor.
QByteArray randomText(std::mt19937& random, const QByteArrayList& pieces, int count)
{
    QByteArray text;
    while (count-- > 0)
        text += pieces[random() % pieces.size()];
    return text;
}

/// The rules once more, as slow but plainly readable patterns.
QByteArray coloredByPatterns(const QString& text, HighlightRules rules)
{
    // A leading zero fits none of the alternatives in full, so 099 is not an octet.
    const QString octet = R"((?:25[0-5]|2[0-4]\d|1?\d?\d))";
    const QString hex = "[0-9A-Fa-f]{1,4}";
    const QString name = R"([\w.\-@+%=,])";
    static const QList<std::pair<int, QString>> patterns = {
        {36, QString(R"((?<![\w.])O(?:\.O){3}(?:/\d{1,2}|:\d{1,5})?(?![\w.]))").replace('O', octet)},
        {36, QString(R"((?<![\w:])(?:(?:H:){1,7}:(?:H(?::H){0,6})?|::H(?::H){0,6}|(?:H:){4,7}H)(?:/\d{1,3})?(?![\w:]))")
                 .replace('H', hex)},
        {94, QString(R"((?<![\w/:.~])/N+(?:/N*)*|(?<![\w/])(?:~|\.\.?)/N*(?:/N*)*)").replace('N', name)},
        {32, R"(\b(?:OK|ok|Ok|success|Success|SUCCESS|succeeded|passed|PASSED)\b)"},
        {31, R"(\b(?:error|Error|ERROR|failed|Failed|FAILED|fail|FAIL|FEHLER|Fehler|fatal|Fatal|FATAL)\b)"},
        {33, R"(\b(?:warning|Warning|WARNING|warn|WARN|WARNUNG|Warnung)\b)"},
        {35, R"((?<![\w.\-])\d+(?:[.,]\d+)*(?:%|[KMGTP]i?B?|[kmgt]b?|ms|s)?(?![\w.]))"},
    };
    QStringList groups;
    for (const auto& [code, pattern] : patterns) {
        // A rule that is off becomes (?!), which never matches but keeps its group, so the later
        // groups still line up with the list.
        const bool on = code == 36 ? rules.ip : code == 94 ? rules.paths : code == 35 ? rules.numbers : rules.status;
        groups << '(' + (on ? pattern : "(?!)") + ')';
    }
    // Kept across calls because compiling is slow. Four switches give at most 16 different
    // expressions.
    static QHash<QString, QRegularExpression> compiled;
    QRegularExpression& expression = compiled[groups.join('|')];
    // A new entry of the hash has an empty pattern. Unicode properties make \w and \b treat ä as a
    // letter.
    if (expression.pattern().isEmpty())
        expression = QRegularExpression(groups.join('|'), QRegularExpression::UseUnicodePropertiesOption);

    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : expression.globalMatch(text)) {
        result += text.sliced(copied, match.capturedStart() - copied);
        // Group 0 is the whole match, so the group index is one ahead of the list: a path is
        // captured by group 3 and finds its 94 at index 2.
        result += QString("<%1:").arg(patterns[match.lastCapturedIndex() - 1].first) + match.captured() + '>';
        copied = match.capturedEnd();
    }
    return (result + text.sliced(copied)).toUtf8();
}

TEST(TerminalHighlighter, AgreesWithTheRulesWrittenAsPatterns)
{
    // The pieces are fragments that join into matches and near misses, such as 255. and 256. or
    // fail and ed.
    const QList<QByteArrayList> vocabularies = {
        QByteArray("1.|10.|255.|256.|099.|7|25|1.2.3.4|:|/|123456|.| |x").split('|'),
        QByteArray("a:|1:|ffff:|12345:|a:b:c:|::|:|f|64|/|/1| |.|g").split('|'),
        QByteArray("1|23|.|,|%|K|i|B|b|m|s|k|P|t|-| | |ä|→").split('|'),
        QByteArray("/|/|.|..|~|:|a|@|=|+|-|1|%| |ö|„|_").split('|'),
        QByteArray("ok|OK|oK|fail|ed|FATAL|warn|ing|Warnung|success|PASSED|Error|_| | |.|/|1|é").split('|'),
    };
    std::mt19937 random(1);
    for (int round = 0; round < 10000; ++round) {
        const QByteArray text = randomText(random, vocabularies[round % vocabularies.size()], 30);
        const auto mostly = [&] { return random() % 5 != 0; };
        // Values in braces are evaluated from left to right, so a seed gives the same switches
        // each time.
        const HighlightRules rules{mostly(), mostly(), mostly(), mostly()};
        ASSERT_EQ(readable(TerminalHighlighter(rules).process(text)), coloredByPatterns(text, rules));
    }
}

// A sequence that arrives whole is read in one go, one that is cut off byte by byte; both must come to the same.
TEST(TerminalHighlighter, FollowsSequencesAlikeWholeAndCutAfterTheirEscape)
{
    // "^[1;" and "31m" are separate pieces that form a red only when they happen to meet. Others
    // carry a line break or a space inside the sequence, or a number too large for 32 bits.
    const QByteArrayList pieces = QByteArray("^[31m|^[0m|^[m|^[39;49m|^[38;5;1m|^[38;2;1;2;3m|^[48:5:2m|^[7m|^[27m|"
                                             "^[44m|^[?1049h|^[?1049l|^[?25;47h|^[?47l|^[1;|31m|^[99999999999m|^c|"
                                             "^[>1m|^[1\n1m|^[ m|ok|10.0.0.1|/etc|42|ä| |\n|\t")
                                      .replace('^', '\x1b')
                                      .split('|');
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        const QByteArray input = randomText(random, pieces, 40);
        TerminalHighlighter whole;
        TerminalHighlighter cut;
        whole.restart(round % 2 == 1);
        cut.restart(round % 2 == 1);
        QByteArray cutOutput;
        // Feeding the ESC as a chunk of its own forces the cut right after it.
        for (const QByteArray& piece : input.split('\x1b')) {
            cutOutput += cut.process(piece);
            cutOutput += cut.process("\x1b");
        }
        // The loop also adds an ESC after the last piece, which the input does not have.
        cutOutput.chop(1);
        ASSERT_EQ(readable(whole.process(input)), readable(cutOutput)) << readable(input).constData();
    }
}

TEST(TerminalHighlighter, RandomBytesInRandomChunksComeOutUnchangedButForTheColors)
{
    // The literal is broken before the c, which would otherwise be read as another digit of the
    // hex escape.
    QByteArrayList pieces = QByteArray("\x1b[|\x1b]|\x1b[0m|\x1b\\|\x1b"
                                       "c|ok|10.0.0.1|/etc|42|ä|\n| | ")
                                .split('|');
    // Five copies make 65 meaningful pieces beside the 256 single bytes, so about one in five is a
    // sequence or a text to colour.
    pieces = pieces + pieces + pieces + pieces + pieces;
    for (int byte = 0; byte < 256; ++byte)
        pieces << QByteArray(1, char(byte));

    std::mt19937 random(2);
    // Shared by all rounds, so sequences and colours left open carry over into the next input.
    TerminalHighlighter highlighter;
    qsizetype inserted = 0;
    for (int round = 0; round < 2000; ++round) {
        const QByteArray input = randomText(random, pieces, 200);
        for (qsizetype at = 0; at < input.size();) {
            const QByteArray chunk = input.mid(at, 1 + random() % 40);
            const QByteArray output = highlighter.process(chunk);
            static const QRegularExpression color("\x1b\\[(3[1-69]|94)m");
            ASSERT_EQ(QString::fromLatin1(output).remove(color).toLatin1(), chunk);
            inserted += output.size() - chunk.size();
            at += chunk.size();
        }
    }
    // Without this the test would also pass if nothing were ever coloured.
    EXPECT_GT(inserted, 10000);
}

} // namespace
} // namespace qm::test
