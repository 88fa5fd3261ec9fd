/*
 * Draws a rounded, outlined surface behind whatever layout it is given, with colours and radius
 * that can change while the card is shown, since each setter requests a repaint.
 */
#include "Quillmoor/ui/Card.h"

#include "Quillmoor/ui/Painting.h"

#include <QPainter>

namespace qm {

Card::Card(QLayout* content)
{
    if (content)
        setLayout(content);
}

void Card::setColors(const QColor& fill, const QColor& outline)
{
    m_fill = fill;
    m_outline = outline;
    update();
}

void Card::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRounded(painter, rect(), m_radius, m_fill);
    strokeRounded(painter, rect(), m_radius, m_outline);
}

} // namespace qm
