/*
 * Lays out and draws label text through a QTextLayout in place of QLabel's own painting, and
 * builds the ready-made labels and symbol rows on top. The size hints, heightForWidth and
 * paintEvent go through the same layOut, so the room a label asks for and the lines it draws
 * follow one set of rules. The setters change QLabel's state or a few members; layOut reads them
 * afresh on each call, and no layout is kept between calls.
 */
#include "Quillmoor/ui/Label.h"

#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/Symbols.h"

#include <QPainter>
#include <QtMath>

namespace qm {

namespace {

constexpr double unlimitedWidth = 100'000;
constexpr int lineGap = 2;

/// A line would end after any slash, and "-lf /" above "etc/ssh" reads as two arguments.
void keepPathTogether(QTextLine& line, const QString& text)
{
    const int end = line.textStart() + line.textLength();
    // The last line of the text has nothing after it to be torn from, and a line that does not end
    // in a slash is fine as it is.
    if (end >= text.size() || text[end - 1] != '/')
        return;
    // Narrows the line to its last blank, so the whole path moves down. With "ssh -lf /etc/ssh"
    // broken after the slash at index 8, the blank is at 7 and "/etc/ssh" starts the next line. A
    // line without a blank after its start keeps its break, since narrowing would leave it nothing
    // to hold.
    if (const int blank = int(text.lastIndexOf(' ', end - 1)); blank > line.textStart())
        line.setLineWidth(line.cursorToX(blank) - line.cursorToX(line.textStart()) + 1);
}

} // namespace

Label::Label(const QString& text, const QFont& font, const QColor& color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setColor(color);
}

void Label::setColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    // Has to follow the call above, which sets the role for all colour groups, the disabled one
    // included.
    colors.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(color, disabledOpacity));
    setPalette(colors);
}

void Label::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void Label::setWrapping(int maximumLines)
{
    m_maximumLines = maximumLines;
    // Anything but one line wraps: 0 without a limit, 3 up to three lines, and 1 goes back to the
    // single shortened line.
    setWordWrap(maximumLines != 1);
}

void Label::setMarkdown(const QString& markdown, const QStringList& arguments)
{
    // Kept beside QLabel's text because layOut needs the formats. A later setText with other words
    // need not clear them: layOut compares the texts and then ignores the formats.
    m_styled = parseInlineMarkdown(markdown, arguments);
    setText(m_styled.text);
}

void Label::setTextOrHide(const QString& text)
{
    setText(text);
    // Showing a widget that has no parent would open it as a window of its own.
    setVisible(!text.isEmpty());
}

QSizeF Label::layOut(QTextLayout& layout, double width) const
{
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(font());
    // One line shows no more than the widest screen does; a text that wraps is cut, if at all, by whoever set it.
    const QString shown = m_maximumLines == 1 ? shownText(text()) : text();
    // QTextLayout breaks at a line separator, not at '\n'. One character replaces one, so this
    // step does not shift the offsets of the formats.
    layout.setText(QString(shown).replace('\n', wordWrap() ? QChar::LineSeparator : QChar::Space));
    if (text() == m_styled.text)
        layout.setFormats(m_styled.formats);

    const QFontMetrics metrics = fontMetrics();
    QSizeF size(0, 0);
    layout.beginLayout();
    while (m_maximumLines == 0 || layout.lineCount() < m_maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line keeps its full width, because paintEvent shortens it together
        // with the text that follows. Centred text is left out, as a narrowed line would be
        // centred in the narrower width.
        if (wordWrap() && !(alignment() & Qt::AlignHCenter) && layout.lineCount() != m_maximumLines)
            keepPathTogether(line, layout.text());
        // One baseline grid, also for lines with a taller typeface in them.
        const int top = line.lineNumber() * (metrics.height() + lineGap);
        // Puts the baseline at top plus the label font's ascent, whatever the line's own ascent
        // is. With a font height of 16, lines start at 0, 18 and 36, and three of them are 52
        // high.
        line.setPosition({0, top + metrics.ascent() - line.ascent()});
        size = {std::max(size.width(), line.naturalTextWidth()), double(top + metrics.height())};
    }
    layout.endLayout();
    return size;
}

QSize Label::sizeHint() const
{
    QTextLayout layout;
    // A wrapping text is measured at 480 pixels, but the hint is the width of its longest line
    // there, which may be less.
    const QSizeF size = layOut(layout, wordWrap() ? 480 : unlimitedWidth);
    return QSize(qCeil(size.width()) + 1, qCeil(size.height())).grownBy(contentsMargins());
}

QSize Label::minimumSizeHint() const
{
    // A single line may shrink to a square one line high, and paintEvent then shortens the text.
    // The bound by sizeHint keeps a very short text from demanding more than it needs.
    const int line = fontMetrics().height();
    return QSize(text().isEmpty() ? 0 : line, line).grownBy(contentsMargins()).boundedTo(sizeHint());
}

int Label::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    return qCeil(layOut(layout, width - margins.left() - margins.right()).height()) + margins.top() + margins.bottom();
}

void Label::paintEvent(QPaintEvent*)
{
    const QRect area = contentsRect();
    QTextLayout layout;
    const int spare = area.height() - qCeil(layOut(layout, area.width()).height());
    // Without AlignTop the text stands in the middle of the spare height. If it is higher than the
    // area, it starts at the top and not above it.
    const QPoint origin = area.topLeft() + QPoint(0, alignment() & Qt::AlignTop ? 0 : std::max(0, spare / 2));

    QPainter painter(this);
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // Text is left over after the last line when the limit on lines ended the layout.
        const bool isCut =
            index == layout.lineCount() - 1 && line.textStart() + line.textLength() < layout.text().size();
        if (!isCut) {
            line.draw(&painter, origin);
            continue;
        }
        // Elides from the start of this line to the end of the text, not just what fitted, so that
        // a mode which keeps the end or the middle has the real end to work with.
        const QString rest = layout.text().sliced(line.textStart()).replace(QChar::LineSeparator, ' ');
        const QString shortened = QFontMetricsF(font()).elidedText(rest, m_elideMode, area.width());
        // drawText with a point takes the baseline, hence the ascent on top of the line's y.
        painter.drawText(origin + QPointF(0, line.y() + line.ascent()), shortened);
    }
}

Label* heading(const QString& text, int size)
{
    return new Label(text, uiFont(size, QFont::Bold));
}

Label* paragraph(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new Label(text, font, color);
    label->setWrapping();
    return label;
}

Label* note(const QString& text, const QColor& color)
{
    return paragraph(text, uiFont(FontSize::callout), color);
}

Label* markdownLabel(const QString& markdown, const QFont& font, const QColor& color)
{
    Label* label = paragraph({}, font, color);
    label->setMarkdown(markdown);
    return label;
}

// The font needs a size in pixels: pixelSize() is -1 for a font set in points, and both the symbol
// and the gap derive from it. At 13 pixels the symbol gets 14 and the gap is 6.
SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color)
    : m_symbol(new SymbolView(symbol, font.pixelSize() + 1, color)),
      m_label(paragraph(text, font, color))
{
    // At least as high as a line of text, so the symbol, aligned to the top, stands beside the
    // first line however many follow.
    m_symbol->setFixedHeight(std::max(m_symbol->height(), m_label->fontMetrics().height()));
    // Centred between two spacers, not by aligning the layout: an aligned layout is no higher than its size hint,
    // which cuts off the lines of a text that wraps more often in its real width. The spacers do not expand, so the
    // row claims no room from its neighbours.
    QBoxLayout* centred = vbox(0);
    centred->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Preferred));
    centred->addLayout(hbox(font.pixelSize() / 2, {aligned(m_symbol, Qt::AlignTop), stretched(m_label)}));
    centred->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Preferred));
    setLayout(centred);
}

void SymbolLabel::setColor(const QColor& color)
{
    m_symbol->setColor(color);
    m_label->setColor(color);
}

SymbolLabel* problemRow(const QString& text)
{
    return new SymbolLabel("exclamationmark.circle.fill", text, uiFont(FontSize::callout), Palette::red);
}

SymbolLabel* successRow(const QString& text)
{
    return new SymbolLabel("checkmark.circle.fill", text, uiFont(), Palette::green);
}

} // namespace qm
