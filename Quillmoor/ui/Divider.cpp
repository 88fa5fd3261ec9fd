/*
 * Fixes one dimension to a single pixel, leaves the length to the layout and fills everything with
 * one colour.
 */
#include "Quillmoor/ui/Divider.h"

#include <QPainter>

namespace qm {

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
