#pragma once

#include "QuillmoorTerminal/view/Frame.h"

#include <QList>
#include <QPointF>
#include <QRect>

class QPainter;

namespace qm {

class CellFont;

/// Paints rows of a frame with a painter whose unit is the device pixel. It leaves the default background alone.
class RowPainter {
public:
    RowPainter(QPainter& painter, CellFont& font) : m_painter(painter), m_font(font) {}

    void paint(const FrameRow& row, int index);

private:
    QRect rectOf(int column, int count) const;
    void paintBackgrounds(const FrameRow& row);
    void paintCharacters(const FrameRow& row);
    void paintPicture(const FrameRow& row, int column);
    void flushGlyphs();
    void paintLines(const FrameCell& cell, QRect rect);
    void paintUnderline(const FrameCell& cell, QRect rect);
    void paintCursor(const FrameCell& cell, QRect rect);

    QPainter& m_painter;
    CellFont& m_font;
    int m_top = 0;
    /// The run of glyphs in one face and colour that is being collected.
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    int m_variant = 0;
    QRgb m_color = 0;
};

} // namespace qm
