/*
 * Provides the drawing helpers that widgets share: rounded shapes, single lines of text, focus
 * rings, panels and window corners. Those that change the painter's pen, brush or font restore it
 * before they return, so callers can mix them freely.
 */
#include "Quillmoor/ui/Painting.h"

#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/ShownText.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace qm {

namespace {

void drawRounded(QPainter& painter, const QRectF& rect, double radius, const QPen& pen, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

} // namespace

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    drawRounded(painter, rect, radius, Qt::NoPen, color);
}

void strokeRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width)
{
    // A pen is centred on its path, so the path moves in by half the width and the stroke stays
    // inside the rectangle. A width of 1.5 and a radius of 6 give an inset of 0.75 and a radius of
    // 5.25.
    const double half = width / 2;
    drawRounded(painter, rect.adjusted(half, half, -half, -half), radius - half, QPen(color, width), Qt::NoBrush);
}

int paintLine(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = painter.fontMetrics().elidedText(shownText(text), Qt::ElideRight, rect.width());
    QRect used;
    // Reports the rectangle that the shortened text really took; its width is returned, so a
    // caller can place something after the text.
    painter.drawText(rect, Qt::AlignVCenter | Qt::TextSingleLine, shown, &used);
    painter.restore();
    return used.width();
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double radius)
{
    // Qt sets this attribute on a window when the focus moves by keyboard, so a click alone brings
    // up no ring.
    if (widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        strokeRounded(painter, rect, radius, Palette::accent.lighter(140), 1.5);
}

void paintFloatingPanel(QPainter& painter, const QRect& rect, double radius, const QColor& color)
{
    // The cut has hard steps. A dark rim between it and the smooth curve hides them against the dark windows.
    painter.fillRect(rect, Palette::bar);
    fillRounded(painter, rect, radius, color);
    strokeRounded(painter, rect, radius, withOpacity(Palette::white, 0.12));
}

void roundWindowCorners(QWidget& window, double radius)
{
    QPainterPath outline;
    // A mask has whole pixels. The smaller radius cuts off less than a curve painted with the full
    // one, which leaves the rim outside that curve. The mask fits the current size, so it has to
    // be set again after a resize.
    outline.addRoundedRect(window.rect(), radius - 2, radius - 2);
    window.setMask(outline.toFillPolygon().toPolygon());
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A child widget does not paint its Window colour without this.
    widget->setAutoFillBackground(true);
}

} // namespace qm
