/*
 * Paints a clickable row and stacks such rows in a card. The base button supplies the click, the
 * title and the pressed state, while sizeHint and paintEvent derive their geometry from the same
 * constants and fonts; a change to one needs the matching change in the other.
 */
#include "Quillmoor/ui/NavigationRow.h"

#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Symbols.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {
namespace {

constexpr int padding = 12;
constexpr int symbolColumn = 24;
constexpr int lineGap = 2;

} // namespace

NavigationRow::NavigationRow(QString symbol, QString title, QString subtitle)
    : m_symbol(std::move(symbol)),
      m_subtitle(std::move(subtitle))
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The height is fixed at that of sizeHint, which leaves just enough for the lines that
    // paintEvent draws.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NavigationRow::sizeHint() const
{
    // With line heights of 16 and 13, a row with a subtitle is 16 + 2 + 13 + 24 = 55 high, and one
    // without is 40.
    int height = QFontMetrics(uiFont()).height();
    if (!m_subtitle.isEmpty())
        height += lineGap + QFontMetrics(uiFont(FontSize::caption)).height();
    return {320, height + 2 * padding};
}

void NavigationRow::keyPressEvent(QKeyEvent* event)
{
    // The base class clicks on Space but leaves Return and Enter to others.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QAbstractButton::keyPressEvent(event);
}

void NavigationRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown())
        fillRounded(painter, QRectF(rect()).adjusted(3, 3, -3, -3), 7, Palette::cardHover);

    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    paintSymbol(painter, QRect(inner.left(), inner.top(), symbolColumn, QFontMetrics(uiFont()).height()), m_symbol, 16,
                Palette::accent);
    const int textLeft = inner.left() + symbolColumn + 10;
    const int chevron = 12;
    // QRect::right() is the last pixel inside. In a row 320 wide, inner.right() is 307 and the
    // text starts at 46, so it gets 241 pixels and ends 8 before the chevron.
    QRect line(textLeft, inner.top(), inner.right() - chevron - 8 - textLeft, QFontMetrics(uiFont()).height());
    paintLine(painter, line, text(), uiFont(), Palette::text);
    if (!m_subtitle.isEmpty()) {
        const QFont small = uiFont(FontSize::caption);
        // bottom() is the last pixel row of the title, hence the 1 before the gap.
        line = QRect(line.left(), line.bottom() + 1 + lineGap, line.width(), QFontMetrics(small).height());
        paintLine(painter, line, m_subtitle, small, Palette::secondary);
    }
    paintSymbol(painter, QRect(inner.right() - chevron, rect().top(), chevron, height()), "chevron.right", 10,
                Palette::tertiary);
    if (hasFocus())
        paintFocusRing(painter, *this, QRectF(rect()).adjusted(2, 2, -2, -2), 6);
}

QWidget* navigationList(const QList<NavigationRow*>& rows)
{
    QBoxLayout* box = vbox(0);
    for (NavigationRow* row : rows) {
        // Asking the box, not an index, puts a divider before each row but the first.
        if (box->count() > 0)
            box->addWidget(new Divider);
        box->addWidget(row);
    }
    return new Card(box);
}

} // namespace qm
