/*
 * Finds addresses, numbers, paths and status words in a text and reports each as a coloured range
 * of the caller's bytes. takeShapeOf() first makes a copy in which multi-byte characters are
 * flattened without changing their length, so an offset in the copy is also one in the text.
 * scan() walks that copy and asks highlightAt() at each possible start, which chooses the function
 * that looks for the end. These functions read p[-1] and run on without a length, so they need the
 * spare byte before the copy and the null after it.
 */
#include "QuillmoorSSH/highlight/HighlightScanner.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {
namespace {

using namespace std::string_view_literals;
using Color = Highlight::Color;

enum Trait : unsigned char { Digit = 1, Hex = 2, Word = 4, InPath = 8, Opener = 16 };

// Marks add up, so a dot is both InPath and Opener. The null character must stay without traits,
// as that is what stops skip() at the end of the text.
constexpr auto traits = [] {
    std::array<unsigned char, 256> table{};
    const auto mark = [&](std::string_view characters, int trait) {
        for (const unsigned char c : characters)
            table[c] |= trait;
    };
    mark("0123456789", Digit | Hex | Word | InPath | Opener);
    mark("abcdefABCDEF", Hex | Word | InPath | Opener);
    mark("ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ_", Word | InPath | Opener);
    mark("./-@+%=,", InPath);
    // Only an Opener is ever looked at as a start. The colon is one for addresses such as "::1".
    mark("./~:", Opener);
    return table;
}();

bool is(Trait trait, char c)
{
    return traits[static_cast<unsigned char>(c)] & trait;
}

bool isWordOr(char other, char c)
{
    return c == other || is(Word, c);
}

const char* skip(Trait trait, const char* p)
{
    while (is(trait, *p))
        ++p;
    return p;
}

// Each ...End function gives the end of what starts at p, or null when nothing of its kind starts there. None is
// called directly behind a word character.

const char* octetEnd(const char* p)
{
    const char* end = skip(Digit, p);
    const std::string_view digits(p, end);
    // Digits of equal length compare as text just as they do as numbers: "255" fits, "256" and
    // "007" do not, and "1000" is too long.
    const bool fits = digits.size() == 3 ? digits >= "100"sv && digits <= "255"sv : digits.size() < 3;
    return fits && end != p ? end : nullptr;
}

/// An address that ends at p, extended by a prefix length or port that is not run together with what follows.
const char* withSuffix(const char* p, int maxDigits, char separator)
{
    const char* end = skip(Digit, p + 1);
    const auto digits = end - (p + 1);
    return digits >= 1 && digits <= maxDigits && !isWordOr(separator, *end) ? end : p;
}

const char* ipv4End(const char* p)
{
    if (p[-1] == '.')
        return nullptr;
    for (int dots = 0; dots < 3; ++dots) {
        p = octetEnd(p);
        if (!p || *p++ != '.')
            return nullptr;
    }
    p = octetEnd(p);
    if (!p || isWordOr('.', *p))
        return nullptr;
    return *p == '/' ? withSuffix(p, 2, '.') : *p == ':' ? withSuffix(p, 5, '.') : p;
}

/// Steps over groups of up to four hex digits with single colons between them, and counts them.
int skipHexGroups(const char*& p)
{
    int count = 0;
    for (const char* group = p;; group = p + 1) {
        // p moves only past a complete group. For "fe80::1" it stops at the first colon with a
        // count of 1, which lets ipv6End() see the double colon.
        const char* end = skip(Hex, group);
        if (end == group || end - group > 4)
            return count;
        p = end;
        ++count;
        if (*p != ':')
            return count;
    }
}

const char* ipv6End(const char* p)
{
    if (p[-1] == ':')
        return nullptr;
    const int leading = skipHexGroups(p);
    if (p[0] == ':' && p[1] == ':') {
        p += 2;
        const int trailing = skipHexGroups(p);
        if (leading > 7 || trailing > 7 || leading + trailing == 0)
            return nullptr;
    } else if (leading < 5 || leading > 8) {
        // Without "::" at least five groups are needed, which keeps out a time such as "12:30:45".
        // Six pairs like "aa:bb:cc:dd:ee:ff" pass.
        return nullptr;
    }
    if (isWordOr(':', *p))
        return nullptr;
    return *p == '/' ? withSuffix(p, 3, ':') : p;
}

const char* pathEnd(const char* p)
{
    const char before = p[-1];
    if (before == '/')
        return nullptr;
    if (*p == '/') {
        const bool starts = before != ':' && before != '.' && before != '~' && p[1] != '/' && is(InPath, p[1]);
        return starts ? skip(InPath, p) : nullptr;
    }
    if (*p != '~' && *p != '.')
        return nullptr;
    // One or two dots or a tilde count only with a slash behind them, as in "../x" or "~/x".
    p += p[0] == '.' && p[1] == '.' ? 2 : 1;
    return *p == '/' ? skip(InPath, p) : nullptr;
}

const char* skipUnit(const char* p)
{
    // Gives p unchanged where no unit follows. "10MiB" is taken whole, but in "50%x" the percent
    // sign is left out and the number ends at 50.
    switch (*p++) {
    case 's': return p;
    case 'm': return p + (*p == 's' || *p == 'b');
    case 'k':
    case 'g':
    case 't': return p + (*p == 'b');
    case 'K':
    case 'M':
    case 'G':
    case 'T':
    case 'P': p += *p == 'i'; return p + (*p == 'B');
    case '%': return isWordOr('.', *p) ? p - 1 : p;
    default: return p - 1;
    }
}

const char* numberEnd(const char* p)
{
    if (p[-1] == '.' || p[-1] == '-')
        return nullptr;
    // In "1,2x" the last group belongs to a word, but what stands before the comma is still a number.
    const char* lastComma = nullptr;
    p = skip(Digit, p);
    while ((*p == '.' || *p == ',') && is(Digit, p[1])) {
        if (*p == ',')
            lastComma = p;
        p = skip(Digit, p + 1);
    }
    p = skipUnit(p);
    // "1.2x" has no comma to fall back to, so nothing in it is a number.
    return isWordOr('.', *p) ? lastComma : p;
}

template <typename... Words>
bool isOneOf(std::string_view word, Words... words)
{
    return ((word == words) || ...);
}

Highlight statusWordAt(const char* p, const char* end)
{
    const std::string_view word(p, end);
    const auto as = [&](Color color, auto... words) {
        return Highlight{p, isOneOf(word, words...) ? end : nullptr, color};
    };
    // Setting this bit merges upper and lower case for the choice of list only. The lists decide
    // on the whole word, so neither "oK" nor "errors" matches.
    switch (*p | 0x20) {
    case 'o': return as(Color::Success, "OK"sv, "ok"sv, "Ok"sv);
    case 's': return as(Color::Success, "success"sv, "Success"sv, "SUCCESS"sv, "succeeded"sv);
    case 'p': return as(Color::Success, "passed"sv, "PASSED"sv);
    case 'e': return as(Color::Error, "error"sv, "Error"sv, "ERROR"sv);
    case 'f':
        return as(Color::Error, "failed"sv, "Failed"sv, "FAILED"sv, "fail"sv, "FAIL"sv, "FEHLER"sv, "Fehler"sv,
                  "fatal"sv, "Fatal"sv, "FATAL"sv);
    case 'w':
        return as(Color::Warning, "warning"sv, "Warning"sv, "WARNING"sv, "warn"sv, "WARN"sv, "WARNUNG"sv, "Warnung"sv);
    default: return {};
    }
}

/// What starts at p, where a word ends at wordEnd when p is a word character; its end is null when nothing starts.
Highlight highlightAt(const char* p, const char* wordEnd, HighlightRules rules)
{
    // Addresses come first, because their first group may also look like a number or a word. What
    // follows the hex digits tells which kind to try; if that fails, the rules below still get
    // their turn.
    if (rules.ip && (is(Hex, *p) || *p == ':')) {
        const char* separator = skip(Hex, p);
        if (const char* end = *separator == '.' ? ipv4End(p) : *separator == ':' ? ipv6End(p) : nullptr)
            return {p, end, Color::Address};
    }
    if (is(Digit, *p))
        return {p, rules.numbers ? numberEnd(p) : nullptr, Color::Number};
    if (is(Word, *p))
        return rules.status ? statusWordAt(p, wordEnd) : Highlight{};
    return {p, rules.paths ? pathEnd(p) : nullptr, Color::Path};
}

bool isWordCharacter(char32_t c)
{
    if (QChar::isLetter(c) || QChar::isMark(c) || QChar::isDigit(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Number_Letter || category == QChar::Punctuation_Connector || c == 0x200C || c == 0x200D;
}

/// Replaces the bytes of one multi-byte character by a letter or a blank, neither of which has a meaning of its own
/// to the scanner. Gives their count, or 0 when they are not valid UTF-8.
int flattenCharacter(char* p)
{
    const auto lead = static_cast<unsigned char>(*p);
    if (lead < 0xC2 || lead > 0xF4)
        return 0;
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The null behind the text is no continuation byte, so a character cut off at the end
        // fails here before anything beyond is read.
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    constexpr char32_t smallest[] = {0x80, 0x800, 0x10000};
    // Refuses characters encoded with more bytes than they need: E0 80 80 decodes to 0, below the
    // 0x800 that three bytes start at.
    if (c < smallest[length - 2] || c > QChar::LastValidCodePoint || QChar::isSurrogate(c))
        return 0;
    // A letter keeps words together: in "éerror" the rest does not count as a word of its own.
    std::fill_n(p, length, isWordCharacter(c) ? 'z' : ' ');
    return length;
}

char* findNonAscii(char* p, char* end)
{
#ifdef __SSE2__
    // Loads only while 16 bytes are left; the lowest set bit of the mask is the first byte with
    // its top bit set. The search below handles the remainder.
    for (; end - p >= 16; p += 16) {
        if (const int tops = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
            return p + std::countr_zero(unsigned(tops));
    }
#endif
    return std::find_if(p, end, [](char c) { return c & 0x80; });
}

} // namespace

void HighlightScanner::scan(QByteArrayView text, HighlightRules rules, std::vector<Highlight>& found)
{
    if (!takeShapeOf(text))
        return;
    const char* const begin = m_shape.data() + 1;
    const char* const end = begin + text.size();
    for (const char* p = begin; p != end;) {
        if (!is(Opener, *p)) {
            ++p;
            continue;
        }
        // A word without a match is skipped whole, so nothing is found in its middle.
        const char* const next = is(Word, *p) ? skip(Word, p) : p + 1;
        if (const Highlight match = is(Word, p[-1]) ? Highlight{} : highlightAt(p, next, rules); match.end) {
            // Points into the caller's text, not the copy, so the results are valid only as long
            // as that text. They are added to what found already holds.
            found.push_back({text.data() + (p - begin), text.data() + (match.end - begin), match.color});
            p = match.end;
        } else {
            p = next;
        }
    }
}

bool HighlightScanner::takeShapeOf(QByteArrayView text)
{
    // The buffer only grows and may hold old bytes behind the null, so the end comes from the size
    // of the text.
    if (std::ssize(m_shape) < text.size() + 2)
        m_shape.resize(text.size() + 2);
    char* p = m_shape.data() + 1;
    char* const end = std::copy_n(text.data(), text.size(), p);
    *end = '\0';
    while ((p = findNonAscii(p, end)) != end) {
        const int length = flattenCharacter(p);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

} // namespace qm
