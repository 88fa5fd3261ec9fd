/*
 * Works out the first line shown from an optional remembered line. That line is clamped to the
 * grid on each reading, so it stays valid when old lines are dropped.
 */
#include "QuillmoorTerminal/emulator/Viewport.h"

#include "QuillmoorTerminal/emulator/Screen.h"

namespace qm {

LineNumber Viewport::top() const
{
    const Grid& grid = m_screen.grid();
    return m_top ? std::clamp(*m_top, grid.firstLine(), grid.screenTop()) : grid.screenTop();
}

int Viewport::linesAbove() const
{
    return int(top() - m_screen.grid().firstLine());
}

int Viewport::linesBelow() const
{
    return int(m_screen.grid().screenTop() - top());
}

void Viewport::scrollTo(LineNumber top)
{
    m_top = top;
    // Reaching or passing the bottom forgets the line, so new output is followed again.
    if (linesBelow() == 0)
        follow();
}

} // namespace qm
