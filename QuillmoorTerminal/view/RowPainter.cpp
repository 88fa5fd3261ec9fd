/*
 * Paints one row of a frame in layers: background fills, then characters, then lines and cursors
 * on top of them. Characters that the font has a glyph for are gathered into runs of one variant
 * and colour; the others are drawn singly as pictures. paint() sets m_top first, and the helpers
 * take their vertical place from it. The gathered run is empty again when a row is done.
 */
#include "QuillmoorTerminal/view/RowPainter.h"

#include "QuillmoorTerminal/view/CellFont.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

namespace qm {
namespace {

// Other attributes are masked out, so a change of strikeout alone does not split a run of glyphs.
int variantOf(const FrameCell& cell)
{
    return cell.attributes & (Style::Bold | Style::Italic);
}

} // namespace

void RowPainter::paint(const FrameRow& row, int index)
{
    const int columns = int(row.cells.size());
    m_top = index * m_font.cell().height();
    // Rows are repainted one by one, so none may reach into another.
    m_painter.setClipRect(rectOf(0, columns + 1));
    paintBackgrounds(row);
    paintCharacters(row);
    // Lines are drawn cell by cell, even beneath a wide character, while a cursor spans the whole
    // width of its cell's character.
    for (int column = 0; column < columns; ++column) {
        const FrameCell& cell = row.cells[column];
        if (cell.underline != Underline::None || cell.attributes & (Style::Strikeout | Style::Overline))
            paintLines(cell, rectOf(column, 1));
        if (cell.cursor != FrameCell::Cursor::None)
            paintCursor(cell, rectOf(column, cell.width));
    }
}

QRect RowPainter::rectOf(int column, int count) const
{
    // With cells of 10 by 20 pixels, rectOf(3, 2) in row 2 starts at x 30, y 40 and measures 20 by
    // 20.
    return {column * m_font.cell().width(), m_top, count * m_font.cell().width(), m_font.cell().height()};
}

void RowPainter::paintBackgrounds(const FrameRow& row)
{
    const int columns = int(row.cells.size());
    // Neighbours of one colour share a fill. The cell at from matches itself, so each round moves
    // on by at least one cell.
    for (int from = 0, to = 0; from < columns; from = to) {
        const QRgb color = row.cells[from].background;
        while (to < columns && row.cells[to].background == color)
            ++to;
        // QColor(QRgb) ignores alpha, so 0 has to be skipped here or it would be painted as solid
        // black.
        if (color)
            m_painter.fillRect(rectOf(from, to - from), QColor(color));
    }
}

void RowPainter::paintCharacters(const FrameRow& row)
{
    for (int column = 0; column < std::ssize(row.cells); ++column) {
        const FrameCell& cell = row.cells[column];
        if (!cell.code)
            continue;
        // Wide characters skip the glyph lookup, and glyph 0 means that the cell has to be drawn
        // as a picture.
        const quint32 glyph = cell.width == 1 ? m_font.glyph(cell.code, variantOf(cell)) : 0;
        if (!glyph) {
            paintPicture(row, column);
            continue;
        }
        // The flush comes before the new values are stored, because it draws with the old ones.
        // Blanks and pictures do not end a run, since each glyph carries its own position.
        if (variantOf(cell) != m_variant || cell.foreground != m_color)
            flushGlyphs();
        m_variant = variantOf(cell);
        m_color = cell.foreground;
        m_glyphs.append(glyph);
        m_positions.append(QPointF(column * m_font.cell().width(), m_top + m_font.baseline()));
    }
    // No later cell triggers the flush of the last run.
    flushGlyphs();
}

void RowPainter::paintPicture(const FrameRow& row, int column)
{
    const FrameCell& cell = row.cells[column];
    // Codes from Cell::firstCluster on are indices: firstCluster + 2 stands for row.clusters[2].
    const QString text = cell.code >= Cell::firstCluster ? row.clusters[cell.code - Cell::firstCluster]
                                                         : QString::fromUcs4(&cell.code, 1);
    // A symbol that is wider than its cell looks better reaching into a blank than shrunk.
    const bool maySpread = cell.width == 1 && column + 1 < std::ssize(row.cells) && !row.cells[column + 1].code;
    // Only the corner is given, so the image's own size decides how far it reaches. A narrow
    // character before a blank may take 1 + 1 cells, a wide one stays at 2.
    m_painter.drawImage(rectOf(column, 1).topLeft(),
                        m_font.picture({text, variantOf(cell), cell.foreground, cell.width, cell.width + maySpread}));
}

void RowPainter::flushGlyphs()
{
    if (m_glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_font.face(m_variant));
    // setRawData() does not copy, so both lists must stay untouched until the run is drawn and are
    // cleared only afterwards.
    run.setRawData(m_glyphs.constData(), m_positions.constData(), int(m_glyphs.size()));
    m_painter.setPen(QColor(m_color));
    m_painter.drawGlyphRun({}, run);
    m_glyphs.clear();
    m_positions.clear();
}

void RowPainter::paintLines(const FrameCell& cell, QRect rect)
{
    if (cell.attributes & Style::Invisible)
        return;
    // From here on the rectangle is a line at the top of the cell, which is where an overline
    // belongs; the other lines shift it down.
    rect.setHeight(m_font.stroke());
    if (cell.attributes & Style::Overline)
        m_painter.fillRect(rect, QColor(cell.foreground));
    if (cell.attributes & Style::Strikeout)
        m_painter.fillRect(rect.translated(0, m_font.baseline() * 2 / 3), QColor(cell.foreground));
    // The cap leaves one stroke free below, which the lower line of a double underline fills. With
    // baseline 16, stroke 1 and height 18, the line moves up from 18 to 16.
    paintUnderline(cell, rect.translated(0, std::min(m_font.baseline() + 2 * m_font.stroke(),
                                                     m_font.cell().height() - 2 * m_font.stroke())));
}

void RowPainter::paintUnderline(const FrameCell& cell, QRect line)
{
    const QColor color(cell.accent);
    const int stroke = m_font.stroke();
    switch (cell.underline) {
    case Underline::None: break;
    case Underline::Single: m_painter.fillRect(line, color); break;
    case Underline::Double:
        m_painter.fillRect(line.translated(0, -stroke), color);
        m_painter.fillRect(line.translated(0, stroke), color);
        break;
    case Underline::Dotted:
        for (int x = line.left(); x <= line.right(); x += 2 * stroke)
            m_painter.fillRect(x, line.top(), stroke, stroke, color);
        break;
    case Underline::Dashed: m_painter.fillRect(line.adjusted(stroke, 0, -stroke, 0), color); break;
    // Each cell holds one full wave that starts and ends at the same height, so the waves of
    // neighbouring cells join up.
    case Underline::Curly: {
        const QPointF start(line.left(), line.top() + stroke / 2.0);
        const QPointF half(line.width() / 2.0, 0);
        const QPointF swing(0, 4 * stroke);
        QPainterPath wave(start);
        wave.cubicTo(start + half - swing, start + half + swing, start + 2 * half);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.strokePath(wave, QPen(color, stroke));
        // Switched off again so that later drawing does not inherit it.
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }
    }
}

void RowPainter::paintCursor(const FrameCell& cell, QRect rect)
{
    const bool isOutline = cell.cursor == FrameCell::Cursor::Outline;
    const int width = m_font.stroke() * (isOutline ? 1 : 2);
    const QColor color(cell.accent);
    // An outline consists of the bar's left edge, the underline's bottom edge and the two edges
    // added below, all one stroke wide instead of two.
    if (cell.cursor != FrameCell::Cursor::Underline)
        m_painter.fillRect(rect.left(), rect.top(), width, rect.height(), color);
    if (cell.cursor != FrameCell::Cursor::Bar)
        m_painter.fillRect(rect.left(), rect.bottom() + 1 - width, rect.width(), width, color);
    if (isOutline) {
        m_painter.fillRect(rect.left(), rect.top(), rect.width(), width, color);
        m_painter.fillRect(rect.right() + 1 - width, rect.top(), width, rect.height(), color);
    }
}

} // namespace qm
