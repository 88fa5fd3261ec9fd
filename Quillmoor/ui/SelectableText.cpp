/*
 * Shows read-only text without frame, scroll bars or background and reports the height it needs at
 * a given width, so that a layout can make room for all its lines. Sizes are measured on a copy of
 * the document and kept per width until the text or its formats change.
 */
#include "Quillmoor/ui/SelectableText.h"

#include <QTextCursor>
#include <QtMath>

namespace qm {

SelectableText::SelectableText(const QString& text, const QFont& font, const QColor& color)
{
    setReadOnly(true);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    document()->setDocumentMargin(0);
    setFont(font);
    setPlainText(text);

    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    setPalette(colors);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Formats applied by setStyledText raise this signal too, so sizes measured before them are
    // dropped.
    connect(this, &QTextEdit::textChanged, this, [this] {
        m_sizes.clear();
        updateGeometry();
    });
}

void SelectableText::setStyledText(const StyledText& styled)
{
    setPlainText(styled.text);
    QTextCursor cursor(document());
    for (const QTextLayout::FormatRange& range : styled.formats) {
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        // Merging keeps what earlier ranges set, so overlapping formats add up.
        cursor.mergeCharFormat(range.format);
    }
}

QSize SelectableText::textSize(int width) const
{
    // Layouts ask again and again, and a long text takes a while to lay out.
    if (auto known = m_sizes.find(width); known != m_sizes.end())
        return known->second;
    // The copy takes the width to be tried, which leaves the layout of the shown document alone.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    // Rounds up so that nothing is cut: 200.3 by 33.2 becomes 202 by 34.
    const QSize size(qCeil(copy->idealWidth()) + 1, qCeil(copy->size().height()));
    m_sizes[width] = size;
    return size;
}

QSize SelectableText::sizeHint() const
{
    return textSize(480);
}

QSize SelectableText::minimumSizeHint() const
{
    return {40, fontMetrics().height()};
}

int SelectableText::heightForWidth(int width) const
{
    return textSize(width).height();
}

} // namespace qm
