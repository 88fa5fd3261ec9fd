#pragma once

#include "QuillmoorTerminal/emulator/Line.h"
#include "QuillmoorTerminal/emulator/Position.h"

#include <algorithm>
#include <span>

namespace qm {

/// The rows of a screen and the scrollback above them, as a ring: scrolling reuses the oldest line and moves no cells.
class Grid {
public:
    Grid(int columns, int rows, int scrollbackLimit);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    LineNumber firstLine() const { return m_screenTop - m_scrollback; }
    LineNumber screenTop() const { return m_screenTop; }
    LineNumber endLine() const { return m_screenTop + m_rows; }
    bool contains(LineNumber number) const { return firstLine() <= number && number < endLine(); }

    const Line& line(LineNumber number) const { return m_ring[slot(int(number - m_screenTop))]; }
    Line& row(int index) { return m_ring[slot(index)]; }
    /// The number of rows down to the last one that has text.
    int usedRows() const;

    /// Moves the top row into the scrollback and adds an empty row at the bottom.
    void scroll();
    /// Rotates the rows from `top` up to, but without, `bottom`, so that `newTop` comes first.
    void rotate(int top, int newTop, int bottom);
    void clearScrollback() { m_scrollback = 0; }
    /// Gives up the oldest lines of the scrollback.
    void forgetOldest(int count) { m_scrollback -= std::clamp(count, 0, m_scrollback); }

    /// Changes the size and breaks the wrapped lines anew, keeping all text. The cursor and the marks stay with their
    /// characters; a column equal to the width means "behind the last cell". When the text below the cursor no longer
    /// fits on the screen, the cursor goes to the start of the top row. See rewrapped() for the marks.
    void rewrap(int columns, int rows, Position& cursor, std::span<Position* const> marks,
                std::span<Position* const> lineMarks);
    /// Changes the size by cutting off, for a screen whose program will redraw it.
    void crop(int columns, int rows, Position& cursor);

private:
    int slot(int row) const
    {
        const int index = m_topSlot + row;
        const int size = int(m_ring.size());
        return index < 0 ? index + size : index >= size ? index - size : index;
    }

    std::vector<Line> takeLines(LineNumber end);
    void assign(std::vector<Line> lines, int screenTop, int columns, int rows);

    int m_columns;
    int m_rows;
    int m_scrollbackLimit;
    std::vector<Line> m_ring;
    int m_topSlot = 0;
    int m_scrollback = 0;
    LineNumber m_screenTop = 0;
};

} // namespace qm
