#pragma once

#include "QuillmoorTerminal/emulator/Position.h"

#include <QString>

#include <utility>

namespace qm {

class Screen;

/// The text that the user has marked, from an anchor to wherever it was last extended. It moves with its lines as they
/// scroll.
class Selection {
public:
    enum class Unit { Character, Block, Word, Line };

    /// For characters and blocks a position is the edge to the left of its cell.
    Selection(const Screen& screen, Position anchor, Unit unit);

    Unit unit() const { return m_unit; }
    void extendTo(Position position);

    QString text() const;
    /// The selected columns of a line, without the second; equal when there are none.
    std::pair<int, int> columnsIn(LineNumber line) const;
    /// True when the program has since written something else in its place, or has switched screens.
    bool isOutdated() const;

private:
    CellRange unitAt(Position position) const;
    size_t fingerprint() const;

    const Screen* m_screen;
    Unit m_unit;
    bool m_isOnAlternate;
    CellRange m_anchor;
    CellRange m_range;
    /// The lines above could not change any more when the selection was made.
    LineNumber m_firstMutableLine = 0;
    size_t m_fingerprint = 0;
};

} // namespace qm
