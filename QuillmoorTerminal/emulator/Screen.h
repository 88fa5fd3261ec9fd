#pragma once

#include "QuillmoorTerminal/emulator/CellTables.h"
#include "QuillmoorTerminal/emulator/Characters.h"
#include "QuillmoorTerminal/emulator/Grid.h"
#include "QuillmoorTerminal/emulator/Parser.h"

#include <array>
#include <bitset>
#include <optional>
#include <string_view>

namespace qm {

/// The primary and the alternate grid with the cursor, the margins and the tab stops, and everything a program can do
/// to them. Rows and columns count from 0, and arguments of any size are safe.
class Screen {
public:
    static constexpr int scrollbackLimit = 10'000;
    /// Room for one wide character.
    static constexpr int minimumColumns = 2;
    static constexpr int maximumColumns = 2000;
    static constexpr int maximumRows = 1000;

    struct Cursor {
        int row = 0;
        int column = 0;
        /// The last column has been written; the next character goes to the next line.
        bool pendingWrap = false;
    };

    struct Options {
        bool autoWrap = true;
        bool insert = false;
        /// Positions count from the margins, and the cursor stays within them.
        bool origin = false;
        bool sideMargins = false;
        std::array<Charset, 2> charsets{};
        int activeCharset = 0;
    };

    enum class Extent { ToEnd, ToStart, All };

    Screen(int columns, int rows);

    const Grid& grid() const { return *m_grid; }
    const CellTables& tables() const { return m_tables; }
    int columns() const { return m_grid->columns(); }
    int rows() const { return m_grid->rows(); }
    bool isAlternate() const { return m_grid == &m_alternate; }
    const Cursor& cursor() const { return m_cursor; }
    /// The cursor as programs address it.
    Cursor relativeCursor() const;

    Options& options() { return m_options; }
    /// The style of what is written next, for changing it.
    Style& pen()
    {
        m_penId.reset();
        return m_pen;
    }
    /// Changes the pen as "select graphic rendition" (ESC [ … m) asks.
    void selectRendition(const ControlSequence& sequence);
    void setLink(const std::string& address);

    void printAscii(std::string_view text);
    void print(char32_t code);
    void repeatLastCharacter(int count);

    void moveTo(int row, int column);
    void moveBy(int rows, int columns);
    /// The next character goes to the cursor's column rather than to the next line.
    void cancelPendingWrap() { m_cursor.pendingWrap = false; }
    void carriageReturn();
    void lineFeed();
    void reverseLineFeed();
    /// Backwards when the count is negative.
    void tab(int count);
    void setTabStop(bool isSet) { m_tabStops[m_cursor.column] = isSet; }
    void clearTabStops() { m_tabStops.reset(); }
    void saveCursor();
    void restoreCursor();

    void eraseInLine(Extent extent);
    void eraseInDisplay(Extent extent);
    void eraseCharacters(int count);
    void clearScrollback();
    void insertCharacters(int count);
    void deleteCharacters(int count);
    void insertLines(int count);
    void deleteLines(int count);
    void scrollUp(int count);
    void scrollDown(int count);
    void fillWithAlignmentPattern();

    /// The ends are not included. False, and nothing changes, when less than two cells would lie between.
    bool setVerticalMargins(int top, int bottom);
    bool setSideMargins(int left, int right);
    void resetMargins();
    void useAlternate(bool alternate);

    /// Resets the options, the pen, the margins and the saved cursor.
    void softReset();
    /// Also resets the tab stops and empties both screens; the scrollback stays.
    void reset();
    /// Rewraps the primary grid. A position in it that is given stays on the line of its character.
    void resize(int columns, int rows, Position* kept = nullptr);
    /// Settles the styles of the output just written, and frees the entries of the tables that have scrolled away when
    /// that is due.
    void collectGarbage();

private:
    Q_DISABLE_COPY_MOVE(Screen)

    struct SavedCursor {
        Cursor cursor;
        Style pen;
        Options options;
    };

    Line& currentLine() { return m_grid->row(m_cursor.row); }
    SavedCursor& savedCursor() { return isAlternate() ? m_savedAlternate : m_savedPrimary; }
    uint32_t penId();
    /// Makes room in the tables when they are full, so that new output keeps its colours.
    uint32_t styleId(const Style& style);
    void reclaim();
    Cell blank();
    int leftLimit() const { return m_cursor.column >= m_left ? m_left : 0; }
    int rightLimit() const { return m_cursor.column < m_right ? m_right : columns(); }
    bool isFullWidth() const { return m_left == 0 && m_right == columns(); }
    bool isWithinSideMargins() const { return m_cursor.column >= m_left && m_cursor.column < m_right; }
    bool isWithinMargins() const { return isWithinSideMargins() && m_cursor.row >= m_top && m_cursor.row < m_bottom; }

    void wrap();
    Cell* takeCells(int count);
    void moveBehind(int count);
    void addMark(char32_t mark);
    void eraseRows(int top, int bottom);
    void shiftRowsUp(int top, int count);
    void shiftRowsDown(int top, int count);
    void blankWithinMargins(int top, int bottom);
    void resetTabStops();

    CellTables m_tables;
    Grid m_primary;
    Grid m_alternate;
    Grid* m_grid = &m_primary;
    Cursor m_cursor;
    Options m_options;
    Style m_pen;
    std::optional<uint32_t> m_penId;
    char32_t m_lastCharacter = 0;
    SavedCursor m_savedPrimary;
    SavedCursor m_savedAlternate;
    int m_top = 0;
    int m_bottom = 0;
    int m_left = 0;
    int m_right = 0;
    std::bitset<maximumColumns> m_tabStops;
};

} // namespace qm
