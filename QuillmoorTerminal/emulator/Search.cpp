/*
 * Keeps the ranges that findAll returns and steps through them by index. A run replaces the
 * matches and chooses the current one; the lookups that follow are binary searches, which rely on
 * the matches staying in the order of their positions.
 */
#include "QuillmoorTerminal/emulator/Search.h"

#include "QuillmoorTerminal/emulator/ScreenText.h"

#include <algorithm>

namespace qm {

void Search::run(const Screen& screen, const QString& needle, Qt::CaseSensitivity sensitivity, Position near)
{
    m_matches = findAll(screen, needle, sensitivity);
    const auto behind = std::ranges::upper_bound(m_matches, near, {}, &CellRange::begin);
    m_current = std::max(int(behind - m_matches.begin()) - 1, 0);
}

void Search::step(int distance)
{
    // Adding the count keeps the remainder from going negative: with 3 matches, a step of -1 from
    // index 0 gives (0 - 1 + 3) % 3 = 2.
    if (count() > 0)
        m_current = (m_current + distance % count() + count()) % count();
}

std::optional<CellRange> Search::current() const
{
    return count() > 0 ? std::optional(m_matches[m_current]) : std::nullopt;
}

std::span<const CellRange> Search::matchesIn(LineNumber line) const
{
    // The first bound skips matches that end above the line, the second stops at those that begin
    // below it, so a match across several lines is found for each of them.
    return {std::ranges::partition_point(m_matches, [line](CellRange match) { return match.end.line < line; }),
            std::ranges::partition_point(m_matches, [line](CellRange match) { return match.begin.line <= line; })};
}

} // namespace qm
