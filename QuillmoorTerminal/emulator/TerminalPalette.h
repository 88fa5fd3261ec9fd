#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace qm {

/// The 256 numbered colours and the three special ones as 0xRRGGBB: those of the theme, unless a program has set its
/// own.
class TerminalPalette {
public:
    enum Entry { Foreground = 256, Background, Cursor, EntryCount };

    TerminalPalette();

    uint32_t operator[](int entry) const { return m_overrides[entry].value_or(m_theme[entry]); }

    void setThemeColor(int entry, uint32_t rgb) { m_theme[entry] = rgb & 0xFFFFFF; }
    /// Without a colour the entry goes back to the theme's.
    void setOverride(int entry, std::optional<uint32_t> rgb) { m_overrides[entry] = rgb; }
    void clearOverrides() { m_overrides = {}; }

    /// Reads "rgb:r/g/b" with one to four hexadecimal digits each, and "#rgb" with as many.
    static std::optional<uint32_t> parse(const QByteArray& text);
    static QByteArray format(uint32_t rgb);

private:
    std::array<uint32_t, EntryCount> m_theme{};
    std::array<std::optional<uint32_t>, EntryCount> m_overrides;
};

} // namespace qm
