#pragma once

#include "QuillmoorTerminal/emulator/Position.h"

#include <optional>

namespace qm {

class Screen;

/// The part of a screen and its scrollback that is shown. It follows the output until it is scrolled back, and then
/// stays with its lines.
class Viewport {
public:
    explicit Viewport(const Screen& screen) : m_screen(screen) {}

    LineNumber top() const;
    /// 0 on the alternate screen.
    int linesAbove() const;
    int linesBelow() const;

    void scrollTo(LineNumber top);
    void scrollBy(int lines) { scrollTo(top() + lines); }
    void follow() { m_top.reset(); }

private:
    const Screen& m_screen;
    std::optional<LineNumber> m_top;
};

} // namespace qm
