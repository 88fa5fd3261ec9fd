/*
 * Turns the parameters of a control sequence into changes to a Style, applied in the order they
 * come. applyRendition() handles the commonest shapes directly and walks through the others in a
 * loop, where each code takes along the parameters that belong to it. Colours given by palette
 * number or components go through readColor() there, and plain codes through applySimple().
 */
#include "QuillmoorTerminal/emulator/Rendition.h"

#include <algorithm>

namespace qm {
namespace {

CellColor indexed(int index)
{
    return {uint32_t(index), CellColor::Indexed};
}

/// Reads what follows 38, 48 or 58, with either separator, and gives the number of parameters that belong to it.
int readColor(const ControlSequence& sequence, int first, int subparameters, CellColor& color)
{
    constexpr int direct = 2;
    constexpr int palette = 5;
    const int kind = sequence.at(first);
    // An unknown kind claims only itself, so parameters behind it that are separated by semicolons
    // are read as codes.
    const int needed = kind == direct ? 4 : kind == palette ? 2 : 1;
    // Colons show how many parameters belong to the colour; with semicolons only the kind can
    // tell.
    const int length = subparameters ? subparameters : needed;
    // An incomplete colour changes nothing, but its length still counts, so that its parts are not
    // taken for attributes. The caller's index may then pass the count, which ends its loop.
    if (length < needed || first + length > sequence.count)
        return length;

    if (kind == palette && sequence.at(first + 1) <= 0xFF) {
        color = indexed(sequence.at(first + 1));
    } else if (kind == direct) {
        // The form with colons may name a colour space first.
        const int red = first + (length > needed ? 2 : 1);
        // In 38:2::255:128:0 five parameters follow the 38 and red is the third; in 38:2:255:128:0
        // there are four and red is the second.
        const auto component = [&](int index) { return uint32_t(std::min(sequence.at(red + index), 0xFF)); };
        color = {component(0) << 16 | component(1) << 8 | component(2), CellColor::Direct};
    }
    return length;
}

void applySimple(int code, Style& style)
{
    switch (code) {
    // A reset keeps the link and returns everything else to its default.
    case 0: style = Style{.link = style.link}; break;
    case 1: style.attributes |= Style::Bold; break;
    case 2: style.attributes |= Style::Faint; break;
    case 3: style.attributes |= Style::Italic; break;
    case 4: style.underline = Underline::Single; break;
    case 5:
    case 6: style.attributes |= Style::Blink; break;
    case 7: style.attributes |= Style::Inverse; break;
    case 8: style.attributes |= Style::Invisible; break;
    case 9: style.attributes |= Style::Strikeout; break;
    case 21: style.underline = Underline::Double; break;
    case 22: style.attributes &= ~(Style::Bold | Style::Faint); break;
    case 23: style.attributes &= ~Style::Italic; break;
    case 24: style.underline = Underline::None; break;
    case 25: style.attributes &= ~Style::Blink; break;
    case 27: style.attributes &= ~Style::Inverse; break;
    case 28: style.attributes &= ~Style::Invisible; break;
    case 29: style.attributes &= ~Style::Strikeout; break;
    case 39: style.foreground = {}; break;
    case 49: style.background = {}; break;
    case 53: style.attributes |= Style::Overline; break;
    case 55: style.attributes &= ~Style::Overline; break;
    case 59: style.underlineColor = {}; break;
    default:
        // 30 to 37 and 40 to 47 give the colours 0 to 7, 90 to 97 and 100 to 107 the colours 8 to
        // 15: 94 splits into 9 and 4 and gives 12. Other codes change nothing.
        if (const int tens = code / 10, color = code % 10; color < 8 && (tens == 3 || tens == 9))
            style.foreground = indexed(tens == 9 ? color + 8 : color);
        else if (color < 8 && (tens == 4 || tens == 10))
            style.background = indexed(tens == 10 ? color + 8 : color);
    }
}

} // namespace

void applyRendition(const ControlSequence& sequence, Style& style)
{
    // Most changes name one plain attribute or colour, or one colour of the palette or in 24 bits, with semicolons.
    const int code = sequence.at(0);
    // A sequence without parameters comes here as a single 0 and resets the style.
    if (sequence.count == 1 && code != 38 && code != 48 && code != 58)
        return applySimple(code, style);
    // These shortcuts have to agree with readColor(). Longer sequences and palette numbers above
    // 255 go on to the loop.
    if ((code == 38 || code == 48) && sequence.colons == 0) {
        CellColor& color = code == 38 ? style.foreground : style.background;
        if (sequence.count == 5 && sequence.at(1) == 2) {
            const auto component = [&](int index) { return uint32_t(std::min(sequence.at(index), 0xFF)); };
            color = {component(2) << 16 | component(3) << 8 | component(4), CellColor::Direct};
            return;
        }
        if (sequence.count == 3 && sequence.at(1) == 5 && sequence.at(2) <= 0xFF) {
            color = indexed(sequence.at(2));
            return;
        }
    }
    for (int index = 0; index < sequence.count;) {
        const int code = sequence.at(index++);
        int arguments = 0;
        // Parameters behind a colon are skipped with their code even if it has no use for them.
        // For 4 the first one chooses the underline, and a number past Dashed gives a single one.
        while (sequence.isSubparameter(index + arguments))
            ++arguments;

        if (code == 38)
            arguments = readColor(sequence, index, arguments, style.foreground);
        else if (code == 48)
            arguments = readColor(sequence, index, arguments, style.background);
        else if (code == 58)
            arguments = readColor(sequence, index, arguments, style.underlineColor);
        else if (code == 4 && arguments && sequence.at(index) <= int(Underline::Dashed))
            style.underline = Underline(sequence.at(index));
        else
            applySimple(code, style);
        index += arguments;
    }
}

} // namespace qm
