/*
 * Keeps a marked range as line numbers and columns and reads its text from the screen only when
 * asked. Each extension joins the unit under the anchor with the unit just reached, then takes a
 * hash of the selected cells that can still change. isOutdated computes that hash again and
 * compares. The screen is held by pointer and must outlive the selection.
 */
#include "QuillmoorTerminal/emulator/Selection.h"

#include "QuillmoorTerminal/emulator/Screen.h"
#include "QuillmoorTerminal/emulator/ScreenText.h"

#include <QHashFunctions>

namespace qm {

// unitAt reads m_screen and m_unit, so both have to be declared, and thereby initialised, before
// m_anchor.
Selection::Selection(const Screen& screen, Position anchor, Unit unit)
    : m_screen(&screen),
      m_unit(unit),
      m_isOnAlternate(screen.isAlternate()),
      m_anchor(unitAt(anchor))
{
    extendTo(anchor);
}

void Selection::extendTo(Position position)
{
    const CellRange reached = unitAt(position);
    // The anchor's whole unit stays selected in either direction: dragging back from the middle of
    // a word still includes the end of that word.
    m_range = {std::min(m_anchor.begin, reached.begin), std::max(m_anchor.end, reached.end)};
    // Must come before the hash, which starts at this line. The value then stays fixed while the
    // screen scrolls on, so the same lines are compared later.
    m_firstMutableLine = m_screen->grid().screenTop();
    m_fingerprint = fingerprint();
}

QString Selection::text() const
{
    if (m_unit == Unit::Block)
        return m_range.begin.column == m_range.end.column ? QString()
                                                          : textInBlock(*m_screen, m_range.begin, m_range.end);
    return textIn(*m_screen, m_range);
}

std::pair<int, int> Selection::columnsIn(LineNumber line) const
{
    if (line < m_range.begin.line || line > m_range.end.line)
        return {0, 0};
    // A block dragged down and to the left begins at a higher column than it ends: from column 20
    // to column 5 gives {5, 20} on each line.
    if (m_unit == Unit::Block)
        return std::minmax(m_range.begin.column, m_range.end.column);
    return {line == m_range.begin.line ? m_range.begin.column : 0,
            line == m_range.end.line ? m_range.end.column : m_screen->columns()};
}

bool Selection::isOutdated() const
{
    // The second condition holds once even the last selected line has dropped out of the
    // scrollback.
    return m_isOnAlternate != m_screen->isAlternate() || m_range.end.line < m_screen->grid().firstLine() ||
           m_fingerprint != fingerprint();
}

CellRange Selection::unitAt(Position position) const
{
    switch (m_unit) {
    case Unit::Word: return wordAt(*m_screen, position);
    case Unit::Line: return paragraphAt(*m_screen, position);
    // An empty range: characters and blocks select nothing until they are extended to another
    // position.
    default: return {position, position};
    }
}

size_t Selection::fingerprint() const
{
    const Grid& grid = m_screen->grid();
    size_t hash = 0;
    for (LineNumber number = std::max(m_range.begin.line, m_firstMutableLine); number <= m_range.end.line; ++number) {
        if (!grid.contains(number))
            continue;
        const Line& line = grid.line(number);
        const auto [from, to] = columnsIn(number);
        for (int column = from; column < to; ++column) {
            // The column is part of the hash, so text that has merely shifted sideways counts as
            // changed. Only the character code goes in, so a new colour alone does not.
            if (const Cell cell = line.at(column); !cell.isBlank())
                hash = qHashMulti(hash, column, uint32_t(cell.code));
        }
    }
    return hash;
}

} // namespace qm
