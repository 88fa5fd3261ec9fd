/*
 * Turns the emulator's screen into rows of cells with final colours and text, ready to be painted.
 * Composer goes through the visible lines from the overlay's top and fills each row from its line,
 * then lays matches, selection and link over it. On the cursor's line the text being composed and
 * the cursor follow. Later steps overwrite the colours of earlier ones, so their order decides
 * what wins. The Frame is reused and rewritten on every call.
 */
#include "QuillmoorTerminal/view/Frame.h"

#include "QuillmoorTerminal/emulator/Emulator.h"
#include "QuillmoorTerminal/emulator/Search.h"
#include "QuillmoorTerminal/emulator/Selection.h"

#include <QTextBoundaryFinder>

namespace qm {
namespace {

constexpr QRgb opaque = 0xFF000000;
constexpr QRgb matchText = 0xFF1A1A1A;
constexpr QRgb matchBackground = 0xFFE6D27A;
constexpr QRgb currentMatchBackground = 0xFFFF9632;

QRgb faded(QRgb color, QRgb background)
{
    // Three parts of the colour to two of the background: 255 on 0 gives 153.
    const auto mix = [](int own, int other) { return (3 * own + 2 * other) / 5; };
    return qRgb(mix(qRed(color), qRed(background)), mix(qGreen(color), qGreen(background)),
                mix(qBlue(color), qBlue(background)));
}

bool isOneGrapheme(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    return finder.toNextBoundary() == text.size();
}

/// The cells of a row that a range covers.
std::span<FrameCell> cellsIn(FrameRow& row, int from, int to)
{
    // Only the end is clipped, so `from` must not be negative. A range that is reversed or begins
    // behind the row gives an empty span.
    to = std::min(to, int(row.cells.size()));
    return from < to ? std::span(row.cells).subspan(from, to - from) : std::span<FrameCell>();
}

std::span<FrameCell> cellsIn(FrameRow& row, LineNumber line, CellRange range)
{
    if (line < range.begin.line || line > range.end.line)
        return {};
    return cellsIn(row, line == range.begin.line ? range.begin.column : 0,
                   line == range.end.line ? range.end.column : Screen::maximumColumns);
}

void setText(FrameRow& row, FrameCell& cell, const QString& text)
{
    // Codes from firstCluster on are positions in this row's own `clusters`, not in the screen's
    // tables. The size must be read before the append, when it is still the new text's position.
    cell.code = Cell::firstCluster + row.clusters.size();
    row.clusters.append(text);
}

class Composer {
public:
    Composer(const Emulator& emulator, const FrameOverlay& overlay, Frame& frame)
        : m_screen(emulator.screen()),
          m_modes(emulator.modes()),
          m_palette(emulator.palette()),
          m_overlay(overlay),
          m_frame(frame)
    {
        // Swaps only the defaults; colours that a program chose itself stay as they are.
        if (m_modes.reverseVideo)
            std::swap(m_foreground, m_background);
    }

    void compose()
    {
        m_frame.rows.resize(m_screen.rows());
        // The steps below only ever set this, so it has to be cleared for each frame.
        m_frame.hasBlinkingParts = false;
        LineNumber number = m_overlay.top;
        for (FrameRow& row : m_frame.rows) {
            fill(row, m_screen.grid().line(number));
            addHighlights(row, number);
            if (number++ == m_screen.grid().screenTop() + m_screen.cursor().row)
                addCursor(row, addPreedit(row, m_screen.cursor().column));
        }
    }

private:
    QRgb resolve(CellColor color, QRgb fallback) const
    {
        if (color.kind == CellColor::Default)
            return fallback;
        // The alpha is always set, so a resolved black differs from 0, which stands for no
        // background.
        return opaque | (color.kind == CellColor::Indexed ? m_palette[color.value] : color.value);
    }

    FrameCell lookOf(Style style)
    {
        // Bold black is how programs ask for dark grey.
        if (style.attributes & Style::Bold && style.foreground == CellColor{0, CellColor::Indexed} &&
            style.background.kind == CellColor::Default)
            style.foreground.value = 8;
        FrameCell look{.attributes = style.attributes, .underline = style.underline};
        look.foreground = resolve(style.foreground, m_foreground);
        look.background = resolve(style.background, m_background);
        // Fading needs the real background, so it comes before that may turn into 0. It also comes
        // before the swap, so that inverse text gets the faded colour behind it.
        if (style.attributes & Style::Faint)
            look.foreground = faded(look.foreground, look.background);
        if (style.attributes & Style::Inverse)
            std::swap(look.foreground, look.background);
        else if (style.background.kind == CellColor::Default && !m_modes.reverseVideo)
            look.background = 0;
        // Read after the swap, so that an underline without a colour of its own follows the text
        // as shown.
        look.accent = resolve(style.underlineColor, look.foreground);

        const bool blinks = style.attributes & Style::Blink;
        // Set in both phases, so that the frame still counts as blinking while the text is hidden.
        m_frame.hasBlinkingParts |= blinks;
        if (blinks && m_overlay.isBlinkedOff)
            look.attributes |= Style::Invisible;
        return look;
    }

    void fill(FrameRow& row, const Line& line)
    {
        uint32_t style = 0;
        FrameCell look = lookOf({});
        // A line may be shorter than the screen is wide, and the rest then keeps this look. It
        // must not be longer, as the loop writes to the row without a check.
        row.cells.assign(m_screen.columns(), look);
        row.clusters.clear();
        int covered = 0;
        for (int column = 0; column < line.size(); ++column) {
            const Cell cell = line.cells[column];
            // The look is worked out only where the style changes. It starts out matching style 0,
            // for which no lookup is made.
            if (std::exchange(style, cell.style) != cell.style)
                look = lookOf(m_screen.tables().style(cell));
            row.cells[column] = look;
            // Cells under a picture keep their look but get no character: after one four cells
            // wide at column 0 the next may start at column 4. Hidden text places nothing, though
            // its background remains.
            if (column >= covered && !cell.isBlank() && !(look.attributes & Style::Invisible))
                covered = column + placeCharacter(row, line, column);
        }
    }

    /// Programs count the parts of a flag or of a joined emoji one by one, but they are drawn as one picture.
    int placeCharacter(FrameRow& row, const Line& line, int column) const
    {
        constexpr char32_t firstEmojiPart = 0x261D;
        constexpr int widestPicture = 8;
        const auto widthAt = [&](int at) { return line.cells[at].part == Cell::WideHead ? 2 : 1; };
        const auto mayJoin = [&](int at) { return line.at(at).code >= firstEmojiPart; };

        FrameCell& target = row.cells[column];
        target.code = line.cells[column].code;
        target.width = widthAt(column);
        // The common case: a single code that cannot begin a joined picture, or is not followed by
        // a code above 0xFFFF, needs no text of its own.
        if (target.code < Cell::firstCluster && (!mayJoin(column) || line.at(column + target.width).code <= 0xFFFF))
            return target.width;

        QString text;
        m_screen.tables().appendText(line.cells[column], text);
        // Adds one character at a time for as long as the whole stays one grapheme. Two flag
        // letters of two cells each become a picture of width 4, and a third is refused. Two
        // separate emoji fail at once, and the first is stored alone with its own width.
        while (target.width < widestPicture && mayJoin(column + target.width)) {
            QString joined = text;
            m_screen.tables().appendText(line.cells[column + target.width], joined);
            if (!isOneGrapheme(joined))
                break;
            text = joined;
            target.width += widthAt(column + target.width);
        }
        setText(row, target, text);
        return target.width;
    }

    void addHighlights(FrameRow& row, LineNumber number) const
    {
        // `search` is used without a check and must be set even when nothing is sought;
        // `selection` may be null.
        for (const CellRange match : m_overlay.search->matchesIn(number)) {
            for (FrameCell& cell : cellsIn(row, number, match)) {
                cell.foreground = cell.accent = matchText;
                cell.background = match == m_overlay.search->current() ? currentMatchBackground : matchBackground;
            }
        }
        const auto [from, to] = m_overlay.selection ? m_overlay.selection->columnsIn(number) : std::pair(0, 0);
        // A match within the selection was given a background above, so its dark text is replaced
        // as well. Cells whose background is 0 keep their text colour.
        for (FrameCell& cell : cellsIn(row, from, to)) {
            // A colour that was chosen for another background might not be readable on this one.
            if (cell.background)
                cell.foreground = cell.accent = opaque | m_palette[TerminalPalette::Foreground];
            cell.background = m_overlay.selectionColor;
        }
        for (FrameCell& cell : cellsIn(row, number, m_overlay.link))
            cell.underline = Underline::Single;
    }

    /// Gives the column behind it.
    int addPreedit(FrameRow& row, int column) const
    {
        for (const char32_t code : m_overlay.preedit.toUcs4()) {
            const auto width = uint8_t(cellWidth(code));
            const std::span cells = cellsIn(row, column, column + width);
            // Skips characters without a width and those that no longer fit: at column 79 of 80 a
            // wide one finds a single cell. The column stays put, so a narrower one after it can
            // still be placed.
            if (cells.empty() || cells.size() < width)
                continue;
            std::ranges::fill(cells, FrameCell{0, m_foreground, 0, m_foreground, width, 0, Underline::Single});
            // Only the first cell carries the code; the second half of a wide character keeps 0,
            // by which addCursor() tells the two apart. Larger codes would be taken for positions
            // in `clusters`.
            cells.front().code = code < Cell::firstCluster ? code : 0;
            column += width;
        }
        // Text that fills the row to its end would put the cursor one past the last cell.
        return std::min(column, m_screen.columns() - 1);
    }

    void addCursor(FrameRow& row, int column)
    {
        if (!m_modes.cursorVisible)
            return;
        m_frame.hasBlinkingParts |= m_modes.cursorBlinks;
        if (m_modes.cursorBlinks && m_overlay.isBlinkedOff)
            return;
        // From the second half of a wide character the cursor moves to the first. Behind a
        // composed one at columns 4 and 5 it stays at 6, since cell 5 has width 2 but no code.
        if (column > 0 && row.cells[column - 1].width == 2 && row.cells[column - 1].code)
            --column;

        FrameCell& first = row.cells[column];
        first.accent = opaque | m_palette[TerminalPalette::Cursor];
        // Without focus the shape the program asked for is ignored.
        if (!m_overlay.hasFocus) {
            first.cursor = FrameCell::Cursor::Outline;
        } else if (m_modes.cursorShape == Modes::CursorShape::Block) {
            // A block is made by recolouring the cells, both halves of a wide character included,
            // and sets no cursor mark. It comes last and so covers match and selection colours.
            for (FrameCell& cell : cellsIn(row, column, column + first.width)) {
                cell.foreground = opaque | m_palette[TerminalPalette::Background];
                cell.background = first.accent;
            }
        } else {
            const bool isBar = m_modes.cursorShape == Modes::CursorShape::Bar;
            first.cursor = isBar ? FrameCell::Cursor::Bar : FrameCell::Cursor::Underline;
        }
    }

    const Screen& m_screen;
    const Modes& m_modes;
    const TerminalPalette& m_palette;
    const FrameOverlay& m_overlay;
    Frame& m_frame;
    // Initialized from m_palette, which therefore has to be declared before these two.
    QRgb m_foreground = opaque | m_palette[TerminalPalette::Foreground];
    QRgb m_background = opaque | m_palette[TerminalPalette::Background];
};

} // namespace

void composeFrame(const Emulator& emulator, const FrameOverlay& overlay, Frame& frame)
{
    Composer(emulator, overlay, frame).compose();
}

} // namespace qm
