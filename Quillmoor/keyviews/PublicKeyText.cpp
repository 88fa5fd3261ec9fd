/*
 * Fits a key line into a limited number of lines by replacing its middle with one character, and
 * maps selections back to the full line for copying. Each resize computes m_gap and m_hidden anew,
 * and copying relies on them matching the text shown.
 */
#include "Quillmoor/keyviews/PublicKeyText.h"

#include <QMimeData>

namespace qm {

PublicKeyText::PublicKeyText(QString line, int maximumLines)
    : SelectableText(line, monoFont(FontSize::caption)),
      m_line(std::move(line)),
      m_maximumLines(maximumLines)
{
    setWordWrapMode(QTextOption::WrapAnywhere);
}

void PublicKeyText::resizeEvent(QResizeEvent* event)
{
    SelectableText::resizeEvent(event);
    const auto columns = qsizetype(viewport()->width() / QFontMetricsF(font()).horizontalAdvance('0'));
    const qsizetype room = std::max<qsizetype>(columns - 1, 1) * m_maximumLines;
    m_gap = room / 2;
    m_hidden = std::max<qsizetype>(m_line.size() - room, 0);
    // With room for 320 of 400 characters, m_hidden is 80: 81 characters from position 160 give
    // way to one, which leaves 320.
    const QString shown = m_hidden > 0 ? QString(m_line).replace(m_gap, m_hidden + 1, "…") : m_line;
    // Setting the text drops the selection, so an unchanged text is left alone.
    if (shown != toPlainText())
        setPlainText(shown);
}

QMimeData* PublicKeyText::createMimeDataFromSelection() const
{
    // Position 161, just behind the gap's character, becomes 241 in that example; 160 stays.
    const auto inLine = [this](qsizetype position) { return position > m_gap ? position + m_hidden : position; };
    const qsizetype start = inLine(textCursor().selectionStart());
    auto* data = new QMimeData;
    data->setText(m_line.mid(start, inLine(textCursor().selectionEnd()) - start));
    return data;
}

} // namespace qm
