#include "QuillmoorTerminal/emulator/Grid.h"

#include "QuillmoorTerminal/emulator/Rewrap.h"

#include <algorithm>

namespace qm {

Grid::Grid(int columns, int rows, int scrollbackLimit)
    : m_columns(columns),
      m_rows(rows),
      m_scrollbackLimit(scrollbackLimit),
      m_ring(scrollbackLimit + rows)
{
}

int Grid::usedRows() const
{
    int used = m_rows;
    while (used > 0 && m_ring[slot(used - 1)].textLength() == 0)
        --used;
    return used;
}

void Grid::scroll()
{
    m_topSlot = slot(1);
    ++m_screenTop;
    m_scrollback = std::min(m_scrollback + 1, m_scrollbackLimit);
    row(m_rows - 1).clear();
}

void Grid::rotate(int top, int newTop, int bottom)
{
    const auto reverse = [this](int from, int to) {
        while (from < --to)
            std::swap(row(from++), row(to));
    };
    reverse(top, newTop);
    reverse(newTop, bottom);
    reverse(top, bottom);
}

void Grid::rewrap(int columns, int rows, Position& cursor, std::span<Position* const> marks,
                  std::span<Position* const> lineMarks)
{
    const LineNumber first = firstLine();
    const LineNumber end = std::max(m_screenTop + usedRows(), cursor.line + 1);
    const bool wasFull = end == endLine();

    Position oldTop{m_screenTop, 0};
    std::vector<Position*> followed{&cursor};
    followed.insert(followed.end(), marks.begin(), marks.end());
    std::vector<Position*> followedLines{&oldTop};
    followedLines.insert(followedLines.end(), lineMarks.begin(), lineMarks.end());
    std::vector<Line> lines = rewrapped(takeLines(end), first, columns, followed, followedLines);

    // A full screen draws lines back from the scrollback; one that has been cleared stays as it is. Lines that no
    // longer fit go into the scrollback, even where the cursor's own line goes with them, so that no text is lost.
    // The cursor then starts the top row: its column on another line would pad that line with blanks at the next
    // resize.
    const int top = std::max(int(lines.size()) - rows, wasFull ? 0 : int(oldTop.line - first));
    if (cursor.line < first + top)
        cursor = {first + top, 0};
    assign(std::move(lines), top, columns, rows);
}

void Grid::crop(int columns, int rows, Position& cursor)
{
    const int top = std::max(m_scrollback, int(cursor.line - firstLine()) + 1 - rows);
    std::vector<Line> lines = takeLines(endLine());
    for (Line& line : lines)
        line.truncate(columns);
    cursor.column = std::min(cursor.column, columns - 1);
    assign(std::move(lines), top, columns, rows);
}

std::vector<Line> Grid::takeLines(LineNumber end)
{
    std::vector<Line> lines;
    lines.reserve(end - firstLine());
    for (int index = -m_scrollback; index < end - m_screenTop; ++index)
        lines.push_back(std::move(row(index)));
    return lines;
}

/// The first of the lines gets the number that the oldest line had before.
void Grid::assign(std::vector<Line> lines, int screenTop, int columns, int rows)
{
    m_screenTop = firstLine() + screenTop;
    m_scrollback = m_topSlot = std::min(screenTop, m_scrollbackLimit);
    m_columns = columns;
    m_rows = rows;
    lines.resize(screenTop + rows);
    m_ring = std::vector<Line>(m_scrollbackLimit + rows);
    std::move(lines.begin() + (screenTop - m_scrollback), lines.end(), m_ring.begin());
}

} // namespace qm
