/*
 * Turns a small subset of Markdown into plain text plus format ranges for QTextLayout. Markers are
 * matched on the raw markup first and arguments are put in afterwards, piece by piece, which is
 * why an argument cannot introduce markup.
 */
#include "Quillmoor/ui/Markdown.h"

#include "Quillmoor/ui/Fonts.h"

#include <QRegularExpression>

namespace qm {

namespace {

void appendLiteral(QString& text, QStringView literal, const QStringList& arguments)
{
    for (qsizetype i = 0; i < literal.size(); ++i) {
        // Zero means no placeholder. Just one digit is read, so "%10" is the first argument
        // followed by "0", and "%3" with two arguments stays as written.
        const int number = literal[i] == '%' && i + 1 < literal.size() ? literal[i + 1].digitValue() : 0;
        if (number >= 1 && number <= arguments.size()) {
            text += arguments[number - 1];
            ++i;
        } else {
            text += literal[i];
        }
    }
}

void appendMarkdown(StyledText& styled, const QString& markdown, const QStringList& arguments)
{
    // Code content is taken literally, while bold content is parsed again and may hold code. A
    // bold span cannot cross a line break, as the dot does not match one.
    static const QRegularExpression span(R"(`([^`]+)`|\*\*(.+?)\*\*)");
    qsizetype done = 0;
    for (const auto& match : span.globalMatch(markdown)) {
        appendLiteral(styled.text, QStringView(markdown).sliced(done, match.capturedStart() - done), arguments);
        const int start = int(styled.text.size());
        QTextCharFormat format;
        if (match.hasCaptured(1)) {
            appendLiteral(styled.text, match.capturedView(1), arguments);
            format.setFontFamilies(monoFont().families());
            format.setFontStyleStrategy(monoFont().styleStrategy());
        } else {
            appendMarkdown(styled, match.captured(2), arguments);
            format.setFontWeight(QFont::DemiBold);
        }
        // Offsets count in the finished text, after markers are gone and arguments are in. "Run
        // `ls` **now**" gives "Run ls now" with code at 4, length 2, and bold at 7, length 3.
        styled.formats.append({start, int(styled.text.size()) - start, format});
        done = match.capturedEnd();
    }
    appendLiteral(styled.text, QStringView(markdown).sliced(done), arguments);
}

} // namespace

StyledText parseInlineMarkdown(const QString& markdown, const QStringList& arguments)
{
    StyledText styled;
    appendMarkdown(styled, markdown, arguments);
    return styled;
}

} // namespace qm
