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

Divider::Divider(Qt::Orientation orientation, QColor color) : m_color(color)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}

} // namespace qm
