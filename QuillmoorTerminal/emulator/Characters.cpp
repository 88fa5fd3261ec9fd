/*
 * Works out how many cells a character occupies and swaps ASCII for the symbols of the selected
 * character set.
 */
#include "QuillmoorTerminal/emulator/Characters.h"

#include <utf8proc.h>

#include <string_view>

namespace qm {

int cellWidth(char32_t code)
{
    constexpr char32_t firstCombiningMark = 0x300;
    if (code < firstCombiningMark)
        return 1;
    const bool isHangulVowelOrFinal = (code >= 0x1160 && code <= 0x11FF) || (code >= 0xD7B0 && code <= 0xD7FF);
    if (isHangulVowelOrFinal)
        return 0;
    const utf8proc_property_t* property = utf8proc_get_property(utf8proc_int32_t(code));
    // Spacing marks get a cell of their own, whatever width the library gives.
    return property->category == UTF8PROC_CATEGORY_MC ? 1 : property->charwidth;
}

char32_t translate(char ascii, Charset charset)
{
    constexpr std::u32string_view lineDrawing = U" ◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";
    // The table starts at '_', so 'q' picks index 18, '─'.
    if (charset == Charset::LineDrawing && ascii >= '_')
        return lineDrawing[ascii - '_'];
    return charset == Charset::British && ascii == '#' ? U'£' : ascii;
}

} // namespace qm
