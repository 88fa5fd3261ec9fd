/*
 * Nests a column of items in a scroll area and that in a card. No layout holds the card itself;
 * resizeEvent() places it anew whenever the widget's size changes.
 */
#include "Quillmoor/tabs/OverlayCard.h"

#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {
namespace {

constexpr int widestCard = 520;
constexpr int outerMargin = 12;

} // namespace

// Each member is built from the one before it, so their order in the class must stay.
OverlayCard::OverlayCard(const QColor& tint)
    : m_items(padded(20, vbox(14))),
      m_content(new ScrollArea(m_items)),
      m_card(new Card(vbox(0, {m_content})))
{
    // Clicks and the wheel are not meant for what lies beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::ClickFocus);
    m_card->setParent(this);
    m_card->setColors(Palette::card, withOpacity(tint, 0.6));
    m_card->setRadius(12);
}

void OverlayCard::appendTitle(const QString& symbol, const QString& text, const QColor& color)
{
    append(m_items, new SymbolLabel(symbol, text, uiFont(FontSize::title3, QFont::Bold), color));
}

bool OverlayCard::isFreshReturn(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !event.isAutoRepeat();
}

void OverlayCard::resizeEvent(QResizeEvent*)
{
    // In an area of 800 by 300, a card whose content needs a height of 400 becomes 520 wide and
    // 276 high, placed at 140, 12, and its content scrolls. In one 300 wide it shrinks to 276.
    const int cardWidth = std::min(widestCard, width() - 2 * outerMargin);
    const int cardHeight = std::min(m_content->heightForWidth(cardWidth), height() - 2 * outerMargin);
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void OverlayCard::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), withOpacity(Palette::black, 0.45));
}

} // namespace qm
