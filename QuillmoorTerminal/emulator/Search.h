#pragma once

#include "QuillmoorTerminal/emulator/Position.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace qm {

class Screen;

/// The occurrences of a text on the screen and in the scrollback, one of which is the current one.
class Search {
public:
    /// Makes the last occurrence that begins at or before the position the current one, or else the first.
    void run(const Screen& screen, const QString& needle, Qt::CaseSensitivity sensitivity, Position near);
    /// Moves towards newer or, when negative, older occurrences, going round at the ends.
    void step(int distance);

    int count() const { return int(m_matches.size()); }
    int currentIndex() const { return m_current; }
    std::optional<CellRange> current() const;
    std::span<const CellRange> matchesIn(LineNumber line) const;

private:
    std::vector<CellRange> m_matches;
    int m_current = 0;
};

} // namespace qm
