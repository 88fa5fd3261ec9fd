/*
 * Draws a symbol and one line of text on a transparent pixmap, laid out in logical pixels.
 */
#include "Quillmoor/ui/DragPreview.h"

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"

#include <QPainter>

namespace qm {

QPixmap dragPreview(const QString& symbol, const QString& text, double scale)
{
    constexpr int padding = 6;
    constexpr int symbolSide = 16;
    constexpr int textLeft = symbolSide + 2 * padding;
    // A text 100 pixels wide gets 101, so the frame is 28 + 101 + 6 = 135 wide and 28 high. Long
    // texts stop at 320.
    const int textWidth = std::min(QFontMetrics(uiFont()).horizontalAdvance(text) + 1, 320);
    const QRect frame(0, 0, textLeft + textWidth + padding, symbolSide + 2 * padding);

    QPixmap pixmap(frame.size() * scale);
    // Set before the painter opens, so that it draws in logical coordinates: at scale 2 this frame
    // covers 270 by 56 pixels.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    fillRounded(painter, frame, 6, Palette::card);
    paintSymbol(painter, QRect(padding, padding, symbolSide, symbolSide), symbol, 14, Palette::text);
    paintLine(painter, frame.adjusted(textLeft, 0, -padding, 0), text, uiFont(), Palette::text);
    return pixmap;
}

} // namespace qm
