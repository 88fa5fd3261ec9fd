#include "Quillmoor/files/ShortLines.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <ranges>

namespace qm {
namespace {

/// What Qt's document takes for the end of a paragraph.
bool endsLine(QChar character)
{
    return character == '\n' || character == '\r' || character == QChar::ParagraphSeparator ||
           character == QChar(0xFDD0) || character == QChar(0xFDD1);
}

} // namespace

ShortLines::ShortLines(QString text, qsizetype longest) : m_text(std::move(text))
{
    m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    longest = std::max<qsizetype>(longest, 2);
    // The characters of the paragraph so far, with the ends of its lines.
    qsizetype paragraph = 0;
    qsizetype lineStart = 0;
    for (qsizetype at = 0; at <= m_text.size(); ++at) {
        if (at < m_text.size() && !endsLine(m_text[at]))
            continue;
        if (paragraph > 0 && paragraph + at - lineStart > longest) {
            m_paragraphEnds.push_back(lineStart - 1);
            paragraph = 0;
        }
        while (at - lineStart > longest) {
            lineStart = breakNear(lineStart, lineStart + longest);
            m_breaks.push_back(lineStart);
        }
        paragraph += at - lineStart + 1;
        lineStart = at + 1;
    }
}

/// A break at the limit or a little before it, behind a space if there is one near, and never inside a character.
qsizetype ShortLines::breakNear(qsizetype from, qsizetype limit) const
{
    const qsizetype reach = std::min<qsizetype>(256, (limit - from) / 4);
    for (qsizetype at = limit; at > limit - reach; --at) {
        if (m_text[at - 1] == ' ' || m_text[at - 1] == '\t')
            return at;
    }
    // Looked at in a window around the limit, since the whole text would be read for each break.
    const qsizetype before = std::min<qsizetype>(32, limit - from - 1);
    const qsizetype after = std::min<qsizetype>(32, m_text.size() - limit);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text.constData() + limit - before, before + after);
    graphemes.setPosition(before);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    const qsizetype at = limit - before + graphemes.position();
    return at > from ? at : limit;
}

QString ShortLines::shown() const
{
    QString shown(m_text.size() + breakCount(), Qt::Uninitialized);
    QChar* next = shown.data();
    auto nextBreak = m_breaks.begin();
    auto nextEnd = m_paragraphEnds.begin();
    for (qsizetype at = 0; at < m_text.size(); ++at) {
        if (nextBreak != m_breaks.end() && *nextBreak == at) {
            *next++ = '\n';
            ++nextBreak;
        }
        const QChar character = m_text[at];
        const bool endsParagraph = nextEnd != m_paragraphEnds.end() && *nextEnd == at;
        nextEnd += endsParagraph;
        *next++ = !endsLine(character) ? character : endsParagraph ? QChar('\n') : QChar(QChar::LineSeparator);
    }
    return shown;
}

qsizetype ShortLines::shownAt(qsizetype position) const
{
    return position + (std::ranges::upper_bound(m_breaks, position) - m_breaks.begin());
}

qsizetype ShortLines::shownEnd(qsizetype position) const
{
    return position + (std::ranges::lower_bound(m_breaks, position) - m_breaks.begin());
}

qsizetype ShortLines::textAt(qsizetype shown) const
{
    // The line feed of the break numbered n stands at the break's position plus n.
    const auto numbers = std::views::iota(qsizetype(0), breakCount());
    const auto after = std::ranges::partition_point(numbers, [&](qsizetype n) { return m_breaks[n] + n < shown; });
    return shown - (after - numbers.begin());
}

QString ShortLines::textBetween(qsizetype shownFrom, qsizetype shownTo) const
{
    const qsizetype from = textAt(shownFrom);
    return m_text.sliced(from, std::max<qsizetype>(textAt(shownTo) - from, 0));
}

} // namespace qm
