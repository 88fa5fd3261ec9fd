/*
 * Applies a program's output to the grid that m_grid points at, the primary or the alternate one,
 * which share one cursor, pen, set of margins and CellTables. Printing asks penId for the number
 * of the style, writes cells at the cursor and reports them to the tables with wrote. As that
 * report names a line and its columns, settleStyles comes before written cells are moved to other
 * places. When the tables are full, reclaim sweeps them and the lookup is tried once more.
 */
#include "QuillmoorTerminal/emulator/Screen.h"

#include "QuillmoorTerminal/emulator/Rendition.h"

#include <algorithm>

namespace qm {
namespace {

// A pending wrap counts as the column behind the last: at 80 columns, column 79 with a pending
// wrap becomes 80, and cursorAt turns 80 back into 79 with the wrap pending.
Position positionOf(const Screen::Cursor& cursor, const Grid& grid)
{
    return {grid.screenTop() + cursor.row, cursor.column + cursor.pendingWrap};
}

Screen::Cursor cursorAt(Position position, const Grid& grid)
{
    return {int(std::clamp<LineNumber>(position.line - grid.screenTop(), 0, grid.rows() - 1)),
            std::min(position.column, grid.columns() - 1), position.column >= grid.columns()};
}

} // namespace

Screen::Screen(int columns, int rows) : m_primary(minimumColumns, 1, scrollbackLimit), m_alternate(minimumColumns, 1, 0)
{
    // When the size equals that of the new grids, resize returns early, and it is reset that sets
    // the margins.
    resize(columns, rows);
    reset();
}

Screen::Cursor Screen::relativeCursor() const
{
    if (!m_options.origin)
        return m_cursor;
    return {std::max(m_cursor.row - m_top, 0), std::max(m_cursor.column - m_left, 0)};
}

void Screen::selectRendition(const ControlSequence& sequence)
{
    // Programs often change the pen several times in a row: its number is looked up once something is written.
    applyRendition(sequence, pen());
}

void Screen::setLink(const std::string& address)
{
    uint16_t link = m_tables.linkId(address);
    if (link == 0 && !address.empty() && m_tables.isStarved()) {
        reclaim();
        link = m_tables.linkId(address);
    }
    pen().link = link;
}

uint32_t Screen::penId()
{
    if (m_penId)
        return *m_penId;
    if (m_pen == Style())
        return *(m_penId = 0);
    uint32_t id = m_tables.penStyleId(m_pen);
    if (id == 0 && m_tables.isStarved()) {
        reclaim();
        id = m_tables.penStyleId(m_pen);
    }
    // A draft number is not kept, as settling can replace it; the next call asks the tables again.
    if (!m_tables.isDraft(id))
        m_penId = id;
    return id;
}

uint32_t Screen::styleId(const Style& style)
{
    uint32_t id = m_tables.styleId(style);
    if (id == 0 && style != Style() && m_tables.isStarved()) {
        reclaim();
        id = m_tables.styleId(style);
    }
    return id;
}

/// Erased cells take the pen's background and nothing else of it.
Cell Screen::blank()
{
    if (m_pen.background.kind == CellColor::Default)
        return {};
    return {.style = styleId({.background = m_pen.background})};
}

// The text must not be empty, as its last character is remembered for repeatLastCharacter. In a
// charset other than ASCII, each character is translated and goes through print.
void Screen::printAscii(std::string_view text)
{
    if (const Charset charset = m_options.charsets[m_options.activeCharset]; charset != Charset::Ascii) {
        for (const char ascii : text)
            print(translate(ascii, charset));
        return;
    }
    m_lastCharacter = text.back();
    // Highlighted output has a colour change every few characters, so this runs for every word or two.
    if (Line& line = currentLine(); !m_cursor.pendingWrap && !m_options.insert && m_cursor.column == line.size() &&
                                    std::ssize(text) < rightLimit() - m_cursor.column) {
        // The text ends before the right limit, so no wrap can become pending: from column 70 of
        // 80, 9 characters take this way and 10 go through the loop below.
        const uint32_t style = penId();
        line.appendAscii(text, style);
        m_tables.wrote(line, m_cursor.column, m_cursor.column + int(text.size()), style);
        m_cursor.column += int(text.size());
        return;
    }
    while (!text.empty()) {
        if (m_cursor.pendingWrap)
            wrap();
        // Inserting moves cells.
        if (m_options.insert)
            m_tables.settleStyles();
        // After a wrap, which may have settled the pen's draft number.
        const uint32_t style = penId();
        // Each run ends at the right limit: 200 characters from column 70 of 80 go out as 10, 80,
        // 80 and 30. Without wrapping, what is left over is written onto the last column, one
        // character at a time.
        const std::string_view run = text.substr(0, rightLimit() - m_cursor.column);
        Line& line = currentLine();
        const int from = m_cursor.column;
        if (from == line.size() && !m_options.insert) {
            line.appendAscii(run, style);
            moveBehind(int(run.size()));
        } else {
            Cell* cell = takeCells(int(run.size()));
            for (const unsigned char ascii : run)
                *cell++ = {ascii, Cell::Whole, style};
        }
        m_tables.wrote(line, from, from + int(run.size()), style);
        text.remove_prefix(run.size());
    }
}

void Screen::print(char32_t code)
{
    const int width = cellWidth(code);
    if (width == 0)
        return addMark(code);
    m_lastCharacter = code;
    if (m_options.insert)
        m_tables.settleStyles();
    if (m_cursor.pendingWrap)
        wrap();
    // A wide character at column 79 of 80 does not fit, as 79 + 2 > 80: it goes to the next line,
    // or is dropped when wrapping is off.
    if (m_cursor.column + width > rightLimit()) {
        if (!m_options.autoWrap)
            return;
        // The cell that stays free is not stored, so that it does not turn into a blank when the lines are joined.
        if (rightLimit() == columns())
            currentLine().truncate(m_cursor.column);
        wrap();
    }
    const uint32_t style = penId();
    Line& line = currentLine();
    const int from = m_cursor.column;
    Cell* cell = takeCells(width);
    cell[0] = {code, width == 2 ? Cell::WideHead : Cell::Whole, style};
    if (width == 2)
        cell[1] = {0, Cell::WideTail, style};
    m_tables.wrote(line, from, from + width, style);
}

void Screen::repeatLastCharacter(int count)
{
    // No program repeats beyond one line, and a few bytes must not keep the terminal busy for long.
    for (count = std::min(count, columns()); m_lastCharacter && count > 0; --count)
        print(m_lastCharacter);
}

void Screen::wrap()
{
    m_cursor.pendingWrap = false;
    if (!m_options.autoWrap)
        return;
    // Only a line that spans the full width can be joined with the next. The flag is set before
    // lineFeed changes the current line, and the column after it, since lineFeed scrolls only with
    // the cursor between the side margins.
    currentLine().wrapped = isFullWidth();
    lineFeed();
    m_cursor.column = m_left;
}

/// The cells at the cursor, which must fit into the line; the cursor moves behind them.
Cell* Screen::takeCells(int count)
{
    Line& line = currentLine();
    const int from = m_cursor.column;
    if (m_options.insert)
        line.shiftRight(from, rightLimit(), count, {});
    moveBehind(count);
    return line.overwrite(from, from + count);
}

/// Moves the cursor over cells just written, which must fit into the line.
void Screen::moveBehind(int count)
{
    const int limit = rightLimit();
    const int to = m_cursor.column + count;
    // Filling the last column leaves the cursor on it: from column 70 of 80, 10 cells lead to 80,
    // which is stored as column 79 with a wrap pending.
    m_cursor.pendingWrap = to == limit;
    m_cursor.column = std::min(to, limit - 1);
}

void Screen::addMark(char32_t mark)
{
    Line& line = currentLine();
    // The mark belongs to the character before the cursor, or to the one under it while a wrap is
    // pending. At column 0 without a pending wrap there is nothing to mark.
    const int column = m_cursor.column - !m_cursor.pendingWrap;
    if (column < 0 || column >= line.size())
        return;
    Cell& cell = line.cells[column - (line.cells[column].part == Cell::WideTail)];
    char32_t combined = m_tables.combine(cell.code, mark);
    if (combined == cell.code && m_tables.isStarved()) {
        reclaim();
        combined = m_tables.combine(cell.code, mark);
    }
    cell.code = combined;
}

void Screen::moveTo(int row, int column)
{
    if (m_options.origin)
        m_cursor = {std::clamp(m_top + row, m_top, m_bottom - 1), std::clamp(m_left + column, m_left, m_right - 1)};
    else
        m_cursor = {std::clamp(row, 0, rows() - 1), std::clamp(column, 0, columns() - 1)};
}

// A margin stops the cursor only when it comes from inside: with the top margin at 5, moving far
// up from row 10 ends at 5, and from row 3 at 0.
void Screen::moveBy(int rows, int columns)
{
    const int top = m_cursor.row >= m_top ? m_top : 0;
    const int bottom = m_cursor.row < m_bottom ? m_bottom : this->rows();
    m_cursor = {std::clamp(m_cursor.row + rows, top, bottom - 1),
                std::clamp(m_cursor.column + columns, leftLimit(), rightLimit() - 1)};
}

void Screen::carriageReturn()
{
    m_cursor = {m_cursor.row, leftLimit()};
}

void Screen::lineFeed()
{
    m_cursor.pendingWrap = false;
    // At the bottom margin the content moves instead of the cursor. Below the margin, the cursor
    // goes on to the last row and stays there without scrolling.
    if (m_cursor.row != m_bottom - 1)
        m_cursor.row = std::min(m_cursor.row + 1, rows() - 1);
    else if (isWithinSideMargins())
        scrollUp(1);
}

void Screen::reverseLineFeed()
{
    m_cursor.pendingWrap = false;
    if (m_cursor.row != m_top)
        m_cursor.row = std::max(m_cursor.row - 1, 0);
    else if (isWithinSideMargins())
        scrollDown(1);
}

void Screen::tab(int count)
{
    const int step = count < 0 ? -1 : 1;
    const int last = count < 0 ? leftLimit() : rightLimit() - 1;
    // Each stop that is reached brings the count nearer to 0: with stops at every 8th column, a
    // count of 2 goes from column 3 over 8 to 16.
    while (count != 0 && m_cursor.column != last) {
        m_cursor = {m_cursor.row, m_cursor.column + step};
        if (m_tabStops[m_cursor.column])
            count -= step;
    }
}

void Screen::resetTabStops()
{
    for (int column = 0; column < maximumColumns; ++column)
        m_tabStops[column] = column % 8 == 0;
}

void Screen::saveCursor()
{
    savedCursor() = {m_cursor, m_pen, m_options};
}

void Screen::restoreCursor()
{
    const SavedCursor& saved = savedCursor();
    m_cursor = saved.cursor;
    // The sweep in reclaim is told the link of the current pen but not those of saved ones, so the
    // number of a saved link is not relied on and the present link stays.
    const uint16_t link = m_pen.link;
    pen() = saved.pen;
    m_pen.link = link;
    m_options.origin = saved.options.origin;
    m_options.charsets = saved.options.charsets;
    m_options.activeCharset = saved.options.activeCharset;
}

void Screen::eraseInLine(Extent extent)
{
    // Programs that colour their output erase to the end after each piece; that must not eat the last column. Without
    // wrapping, though, the cursor stays on that column.
    const bool isPastEnd = m_cursor.pendingWrap && m_options.autoWrap;
    const int from = extent == Extent::ToEnd ? m_cursor.column + isPastEnd : 0;
    const int to = extent == Extent::ToStart ? m_cursor.column + 1 : columns();
    Line& line = currentLine();
    line.erase(from, to, blank());
    // A line whose end is erased no longer continues in the next. If from has reached the end,
    // nothing was erased and both flags stay.
    if (from < to && to == columns())
        line.wrapped = m_cursor.pendingWrap = false;
}

void Screen::eraseInDisplay(Extent extent)
{
    if (extent == Extent::All) {
        // What a shell clears away can still be scrolled to.
        for (int used = isAlternate() ? 0 : m_grid->usedRows(); used > 0; --used) {
            // The last used row drops its flag, or the cleared text would be joined with what is
            // written later.
            m_grid->row(0).wrapped &= used > 1;
            m_grid->scroll();
        }
        m_cursor.pendingWrap = false;
        return eraseRows(0, rows());
    }
    eraseInLine(extent);
    if (extent == Extent::ToEnd)
        eraseRows(m_cursor.row + 1, rows());
    else
        eraseRows(0, m_cursor.row);
}

void Screen::eraseRows(int top, int bottom)
{
    const Cell cell = blank();
    for (int row = top; row < bottom; ++row) {
        Line& line = m_grid->row(row);
        line.clear();
        if (cell != Cell())
            line.erase(0, columns(), cell);
    }
}

void Screen::eraseCharacters(int count)
{
    m_cursor.pendingWrap = false;
    currentLine().erase(m_cursor.column, std::min(m_cursor.column + count, columns()), blank());
}

void Screen::clearScrollback()
{
    m_grid->clearScrollback();
}

void Screen::insertCharacters(int count)
{
    m_cursor.pendingWrap = false;
    m_tables.settleStyles();
    if (isWithinSideMargins())
        currentLine().shiftRight(m_cursor.column, m_right, count, blank());
}

void Screen::deleteCharacters(int count)
{
    m_cursor.pendingWrap = false;
    m_tables.settleStyles();
    if (isWithinSideMargins())
        currentLine().shiftLeft(m_cursor.column, m_right, count, blank());
}

void Screen::insertLines(int count)
{
    if (!isWithinMargins())
        return;
    shiftRowsDown(m_cursor.row, count);
    carriageReturn();
}

void Screen::deleteLines(int count)
{
    if (!isWithinMargins())
        return;
    shiftRowsUp(m_cursor.row, count);
    carriageReturn();
}

void Screen::scrollUp(int count)
{
    // Rows reach the scrollback only from a region that starts at the top and has the full width;
    // in other regions they are lost.
    if (m_top > 0 || !isFullWidth())
        return shiftRowsUp(m_top, count);
    if (m_bottom < rows())
        m_tables.settleStyles();
    for (count = std::min(count, m_bottom); count > 0; --count) {
        m_grid->scroll();
        // scroll also moves the rows below the margin, so they are put back: with 24 rows and the
        // bottom margin at 20, the new row 23 goes to 19, and rows 19 to 22 return to 20 to 23.
        if (m_bottom < rows())
            m_grid->rotate(m_bottom - 1, rows() - 1, rows());
        if (m_pen.background.kind != CellColor::Default)
            eraseRows(m_bottom - 1, m_bottom);
    }
}

void Screen::scrollDown(int count)
{
    shiftRowsDown(m_top, count);
}

void Screen::shiftRowsUp(int top, int count)
{
    m_tables.settleStyles();
    count = std::min(count, m_bottom - top);
    if (isFullWidth()) {
        m_grid->rotate(top, top + count, m_bottom);
    } else {
        // From the top down, each row is read before it is overwritten; shiftRowsDown goes the
        // other way for the same reason.
        for (int row = top; row < m_bottom - count; ++row)
            m_grid->row(row).copy(m_grid->row(row + count), m_left, m_right);
    }
    blankWithinMargins(m_bottom - count, m_bottom);
}

void Screen::shiftRowsDown(int top, int count)
{
    m_tables.settleStyles();
    count = std::min(count, m_bottom - top);
    if (isFullWidth()) {
        m_grid->rotate(top, m_bottom - count, m_bottom);
    } else {
        for (int row = m_bottom - 1; row >= top + count; --row)
            m_grid->row(row).copy(m_grid->row(row - count), m_left, m_right);
    }
    blankWithinMargins(top, top + count);
}

void Screen::blankWithinMargins(int top, int bottom)
{
    if (isFullWidth())
        return eraseRows(top, bottom);
    for (int row = top; row < bottom; ++row)
        m_grid->row(row).erase(m_left, m_right, blank());
}

void Screen::fillWithAlignmentPattern()
{
    resetMargins();
    m_cursor = {};
    for (int row = 0; row < rows(); ++row)
        m_grid->row(row) = {std::vector<Cell>(columns(), Cell{'E'})};
}

bool Screen::setVerticalMargins(int top, int bottom)
{
    bottom = std::min(bottom, rows());
    if (bottom - top < 2)
        return false;
    m_top = top;
    m_bottom = bottom;
    return true;
}

bool Screen::setSideMargins(int left, int right)
{
    right = std::min(right, columns());
    // With at least two cells between the margins, a wide character still fits after a wrap.
    if (right - left < 2)
        return false;
    m_left = left;
    m_right = right;
    return true;
}

void Screen::resetMargins()
{
    m_top = m_left = 0;
    m_bottom = rows();
    m_right = columns();
}

void Screen::useAlternate(bool alternate)
{
    m_grid = alternate ? &m_alternate : &m_primary;
}

void Screen::softReset()
{
    m_options = {};
    pen() = {};
    savedCursor() = {};
    resetMargins();
}

void Screen::reset()
{
    // The primary grid comes last and so remains in use. softReset goes first in each round, so
    // that the erased cells get no background from the old pen.
    for (const bool alternate : {true, false}) {
        useAlternate(alternate);
        softReset();
        eraseInDisplay(Extent::All);
    }
    m_cursor = {};
    m_lastCharacter = 0;
    resetTabStops();
}

void Screen::resize(int columns, int rows, Position* kept)
{
    columns = std::clamp(columns, minimumColumns, maximumColumns);
    rows = std::clamp(rows, 1, maximumRows);
    if (columns == this->columns() && rows == this->rows())
        return;

    // Behind the alternate screen, the shell's cursor is the saved one.
    Position primary = positionOf(isAlternate() ? m_savedPrimary.cursor : m_cursor, m_primary);
    // Positions name lines rather than rows, as rewrapping can change which line is at the top of
    // the screen. They are all taken before the grids change.
    Position alternate = positionOf(isAlternate() ? m_cursor : Cursor(), m_alternate);
    Position savedPrimary = positionOf(m_savedPrimary.cursor, m_primary);
    Position savedAlternate = positionOf(m_savedAlternate.cursor, m_alternate);
    std::vector<Position*> lineMarks;
    if (kept)
        lineMarks.push_back(kept);
    const std::array marks{&savedPrimary};
    m_tables.settleStyles();
    m_primary.rewrap(columns, rows, primary, marks, lineMarks);
    m_alternate.crop(columns, rows, alternate);

    m_cursor = cursorAt(isAlternate() ? alternate : primary, *m_grid);
    m_savedPrimary.cursor = cursorAt(savedPrimary, m_primary);
    m_savedAlternate.cursor = cursorAt(savedAlternate, m_alternate);
    resetMargins();
}

void Screen::collectGarbage()
{
    m_tables.settleStyles();
    if (m_tables.wantsSweep())
        reclaim();
}

// The remembered number of the pen is dropped, as a sweep can give the styles other numbers. The
// pen's link is passed along because there may be no written cell yet that carries it.
void Screen::reclaim()
{
    m_primary.forgetOldest(m_tables.sweep(m_primary, m_alternate, m_pen.link));
    m_penId.reset();
}

} // namespace qm
