/*
 * Draws line, block, braille and arrow characters into an image of exactly one cell.
 * isCellGraphic() decides which codes belong here, and drawCellGraphic() hands such a code to a
 * Drawing, which picks a routine by code range. Straight lines and blocks are filled as
 * whole-pixel rectangles whose positions depend only on the cell and the stroke, so that
 * neighbouring cells agree on them. Curves, diagonals and open arrows use the pen.
 */
#include "QuillmoorTerminal/view/CellGraphics.h"

#include <QPainter>
#include <QPainterPath>

#include <string_view>

namespace qm {
namespace {

constexpr char32_t firstBox = 0x2500;
constexpr char32_t firstBlock = 0x2580;
constexpr char32_t lastBlock = 0x259F;
constexpr char32_t firstBraille = 0x2800;
constexpr char32_t lastBraille = 0x28FF;
constexpr char32_t firstArrow = 0xE0B0;
constexpr char32_t lastArrow = 0xE0B3;

/// An arm's weight is also its width in strokes.
enum Weight { NoArm, Light, Heavy, Double };
enum Side { Left, Right, Up, Down };

/// For each box character the weights of its arms, in the order of Side.
constexpr std::string_view boxArms = "1100 2200 0011 0022 1100 2200 0011 0022 1100 2200 0011 0022 0101 0201 0102 0202 "
                                     "1001 2001 1002 2002 0110 0210 0120 0220 1010 2010 1020 2020 0111 0211 0121 0112 "
                                     "0122 0221 0212 0222 1011 2011 1021 1012 1022 2021 2012 2022 1101 2101 1201 2201 "
                                     "1102 2102 1202 2202 1110 2110 1210 2210 1120 2120 1220 2220 1111 2111 1211 2211 "
                                     "1121 1112 1122 2121 1221 2112 1212 2221 2212 2122 1222 2222 1100 2200 0011 0022 "
                                     "3300 0033 0301 0103 0303 3001 1003 3003 0310 0130 0330 3010 1030 3030 0311 0133 "
                                     "0333 3011 1033 3033 3301 1103 3303 3310 1130 3330 3311 1133 3333 0101 1001 1010 "
                                     "0110 0000 0000 0000 1000 0010 0100 0001 2000 0020 0200 0002 1200 0012 2100 0021";

// Good for one character only: drawBox() leaves the painter erasing, and the shades in drawBlock()
// change the colour.
class Drawing {
public:
    Drawing(QImage& image, char32_t code, int stroke, QColor color)
        : m_painter(&image),
          m_code(code),
          m_width(image.width()),
          m_height(image.height()),
          m_stroke(stroke),
          m_color(color)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
    }

    void draw()
    {
        // The ranges are tested from the highest down, so a lower bound is enough for each. The
        // code must be one that isCellGraphic() accepts, since drawBox() looks it up in a table
        // without a check.
        if (m_code >= firstArrow)
            drawArrow();
        else if (m_code >= firstBraille)
            drawBraille();
        else if (m_code >= firstBlock)
            drawBlock();
        else if (m_code >= U'╭' && m_code <= U'╰')
            drawRoundCorner();
        else if (m_code >= U'╱' && m_code <= U'╳')
            drawDiagonals();
        else
            drawBox();
    }

private:
    // An entry takes five characters, four digits and a blank. U+250C is entry 12, so its digits
    // begin at 60 and read 0101: light arms to the right and down.
    int weight(int side) const { return boxArms[(m_code - firstBox) * 5 + side] - '0'; }
    /// Where a line of so many strokes begins when it runs through the middle.
    int bandStart(int extent, int strokes) const { return (extent - m_stroke) / 2 - (strokes - 1) * m_stroke / 2; }

    /// From the edge to the middle, where it covers a crossing line of `reach` strokes or stops in front of it.
    QRect arm(int side, int strokes, int reach, bool covers) const
    {
        const bool isHorizontal = side <= Right;
        const int length = isHorizontal ? m_width : m_height;
        const bool fromStart = side == Left || side == Up;
        // With a length of 10, a stroke of 2 and a reach of 1 the crossing band is pixels 4 and 5.
        // A covering left arm takes 0 to 5 and a right one 4 to 9; arms that stop take 0 to 3 and
        // 6 to 9.
        const int middle = bandStart(length, reach) + (fromStart == covers ? reach * m_stroke : 0);
        const int from = fromStart ? 0 : middle;
        const int extent = fromStart ? middle : length - middle;
        return isHorizontal ? QRect(from, bandStart(m_height, strokes), extent, strokes * m_stroke)
                            : QRect(bandStart(m_width, strokes), from, strokes * m_stroke, extent);
    }

    void drawBox()
    {
        // By the numbering of Side, ^ 1 gives the opposite side and ^ 2 and ^ 3 the two crossing
        // ones. The braces make minmax return values; with two plain arguments it would return
        // references to temporaries.
        const auto crossing = [this](int side) { return std::minmax({weight(side ^ 2), weight(side ^ 3)}); };
        // An arm spans the thickest line that crosses it, which fills the corners. With nothing
        // crossing it still spans one stroke, so that the halves of a straight line overlap.
        for (int side = Left; side <= Down; ++side)
            m_painter.fillRect(arm(side, weight(side), std::max(crossing(side).second, 1), true), m_color);

        // A double line is a wide one with its middle cut out.
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (int side = Left; side <= Down; ++side) {
            const auto [thinner, thicker] = crossing(side);
            // The cut runs through the centre in ═, ╬ and ╤; in the last it only takes out the
            // stem between the two strokes. In ╪ and ╒ it stops in front of the light line, which
            // it would otherwise break.
            const bool passes = thicker != Light || (weight(side ^ 1) == Double && thinner == NoArm);
            if (weight(side) == Double)
                m_painter.fillRect(arm(side, 1, 1, passes), m_color);
        }
        // Relies on the Clear mode set above: the gaps are erased, whatever colour is passed.
        cutDashes();
    }

    void cutDashes()
    {
        const int dashes = m_code >= U'┄' && m_code <= U'┇'   ? 3
                           : m_code >= U'┈' && m_code <= U'┋' ? 4
                           : m_code >= U'╌' && m_code <= U'╏' ? 2
                                                              : 0;
        // A gap closes each dash, so the pattern runs on into the next cell. A width of 12 with
        // stroke 1 and three dashes has gaps at 3, 7 and 11, which leaves dashes of 3 pixels.
        for (int dash = 1; dash <= dashes; ++dash) {
            if (weight(Left))
                m_painter.fillRect(m_width * dash / dashes - m_stroke, 0, m_stroke, m_height, m_color);
            else
                m_painter.fillRect(0, m_height * dash / dashes - 2 * m_stroke, m_width, 2 * m_stroke, m_color);
        }
    }

    void drawRoundCorner()
    {
        // The centre of a light line's band, so that the ends meet the straight lines of the next
        // cells. The curve takes this point as its control point and has straight pieces where the
        // radius falls short of the edge.
        const QPointF middle(bandStart(m_width, 1) + m_stroke / 2.0, bandStart(m_height, 1) + m_stroke / 2.0);
        const double radius = std::min(middle.x(), m_width - middle.x());
        QPainterPath path({middle.x(), weight(Up) ? 0.0 : m_height});
        path.lineTo(middle + QPointF(0, weight(Up) ? -radius : radius));
        path.quadTo(middle, middle + QPointF(weight(Left) ? -radius : radius, 0));
        path.lineTo(weight(Left) ? 0 : m_width, middle.y());
        m_painter.drawPath(path);
    }

    void drawDiagonals()
    {
        if (m_code != U'╲')
            m_painter.drawLine(m_width, 0, 0, m_height);
        if (m_code != U'╱')
            m_painter.drawLine(0, 0, m_width, m_height);
    }

    void fillEighths(int left, int top, int right, int bottom)
    {
        // Edges are rounded to the nearest pixel, and blocks that share an edge get the same one:
        // half of a height of 18 is (72 + 4) / 8 = 9. The right and bottom edges are exclusive,
        // hence the step back by one for QRect, whose corners are inclusive.
        const auto at = [this](int x, int y) { return QPoint((m_width * x + 4) / 8, (m_height * y + 4) / 8); };
        m_painter.fillRect(QRect(at(left, top), at(right, bottom) - QPoint(1, 1)), m_color);
    }

    void drawBlock()
    {
        if (m_code == U'▀') {
            fillEighths(0, 0, 8, 4);
        } else if (m_code <= U'█') {
            // Grows from the bottom: ▁ is 7 below █ in code, so it fills from 7 to 8 eighths, and
            // █ itself from 0.
            fillEighths(0, int(U'█' - m_code), 8, 8);
        } else if (m_code <= U'▏') {
            fillEighths(0, 0, 8 - int(m_code - U'█'), 8);
        } else if (m_code == U'▐' || m_code == U'▕') {
            fillEighths(m_code == U'▐' ? 4 : 7, 0, 8, 8);
        } else if (m_code <= U'▓') {
            // The three shades are one colour at an alpha of 0.25, 0.5 and 0.75. ▐ has to be
            // handled before, as it would come out here with an alpha of 0.
            m_color.setAlphaF(float(m_code - U'▐') / 4);
            fillEighths(0, 0, 8, 8);
        } else if (m_code == U'▔') {
            fillEighths(0, 0, 8, 1);
        } else {
            // One bit for each quarter, in reading order.
            constexpr int quarters[] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
            // For ▚ the value is 9, bits 0 and 3: the upper left and the lower right quarter.
            for (int bit = 0; bit < 4; ++bit) {
                if (quarters[m_code - U'▖'] >> bit & 1)
                    fillEighths(bit % 2 * 4, bit / 2 * 4, bit % 2 * 4 + 4, bit / 2 * 4 + 4);
            }
        }
    }

    void drawBraille()
    {
        constexpr QPoint dots[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 3}, {1, 3}};
        const int size = std::max(m_width / 4, 1);
        // The low byte of the code holds the dots, one bit each. Bits 6 and 7 are the bottom row,
        // which is why the table is not in plain column order. Centres lie at odd quarters of the
        // width and odd eighths of the height, which keeps the spacing even across cells.
        for (int bit = 0; bit < 8; ++bit) {
            if (m_code >> bit & 1)
                m_painter.fillRect(m_width * (2 * dots[bit].x() + 1) / 4 - size / 2,
                                   m_height * (2 * dots[bit].y() + 1) / 8 - size / 2, size, size, m_color);
        }
    }

    void drawArrow()
    {
        // The first two codes have their base on the left edge and point right, the other two are
        // mirrored. Even codes are filled; odd ones draw just the two slanted sides, as the path
        // is left open.
        const double base = m_code - firstArrow < 2 ? 0 : m_width;
        QPainterPath path({base, 0});
        path.lineTo(m_width - base, m_height / 2.0);
        path.lineTo(base, m_height);
        if (m_code % 2 == 0)
            m_painter.fillPath(path, m_color);
        else
            m_painter.drawPath(path);
    }

    QPainter m_painter;
    char32_t m_code;
    int m_width;
    int m_height;
    int m_stroke;
    QColor m_color;
};

} // namespace

bool isCellGraphic(char32_t code)
{
    return (code >= firstBox && code <= lastBlock) || (code >= firstBraille && code <= lastBraille) ||
           (code >= firstArrow && code <= lastArrow);
}

QImage drawCellGraphic(char32_t code, QSize cell, int stroke, QColor color)
{
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The temporary ends its painter with this statement, before the image is returned.
    Drawing(image, code, stroke, color).draw();
    return image;
}

} // namespace qm
