/*
 * Fills in the computed part of the 256 colours and converts colours from and to text. Entries 0
 * to 15 and the special ones stay 0 until setThemeColor gives them a value.
 */
#include "QuillmoorTerminal/emulator/TerminalPalette.h"

#include <QByteArrayList>

namespace qm {

TerminalPalette::TerminalPalette()
{
    constexpr int firstOfCube = 16;
    constexpr int firstGrey = 232;
    const auto level = [](int step) { return step ? 55 + 40 * step : 0; };
    // The index is a three-digit number in base 6, red first. Entry 110 is index 94, with the
    // digits 2, 3 and 4 and so the levels 135, 175 and 215: 0x87AFD7.
    for (int index = 0; index < firstGrey - firstOfCube; ++index)
        m_theme[firstOfCube + index] = level(index / 36) << 16 | level(index / 6 % 6) << 8 | level(index % 6);
    // Multiplying by 0x010101 repeats the grey in all three bytes, from 0x080808 at 232 to
    // 0xEEEEEE at 255.
    for (int index = firstGrey; index < Foreground; ++index)
        m_theme[index] = (8 + 10 * (index - firstGrey)) * 0x010101;
}

std::optional<uint32_t> TerminalPalette::parse(const QByteArray& text)
{
    QByteArrayList components;
    if (text.startsWith("rgb:")) {
        components = text.mid(4).split('/');
    } else if (const qsizetype digits = text.size() / 3; text.startsWith('#') && text.size() % 3 == 1) {
        components = {text.mid(1, digits), text.mid(1 + digits, digits), text.mid(1 + 2 * digits)};
    }
    if (components.size() != 3)
        return std::nullopt;

    uint32_t rgb = 0;
    for (const QByteArray& component : components) {
        bool isNumber = false;
        const uint32_t value = component.toUInt(&isNumber, 16);
        if (!isNumber || component.size() > 4)
            return std::nullopt;
        // Scales by the largest value that the digits can hold, so "f", "ff" and "ffff" all give
        // 255. An empty component has failed as a number before this, which keeps the divisor from
        // being 0.
        rgb = rgb << 8 | value * 0xFF / ((1u << 4 * component.size()) - 1);
    }
    return rgb;
}

QByteArray TerminalPalette::format(uint32_t rgb)
{
    // Each byte is written twice to make four digits, 0x87 as "8787", which parse scales back to
    // exactly 0x87.
    const auto component = [rgb](int shift) { return QByteArray(2, char(rgb >> shift)).toHex(); };
    return "rgb:" + component(16) + '/' + component(8) + '/' + component(0);
}

} // namespace qm
