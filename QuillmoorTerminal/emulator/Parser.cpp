/*
 * Cuts a byte stream into text, controls, escape and control sequences and commands, and passes
 * them to the handler as they are completed. The state is kept in members between calls of
 * parse(), so a character, sequence or command may be cut at any byte. Ground is the resting
 * state: an escape byte leads through Escape to a sequence or string, and the end of either leads
 * back. The discard flag, cleared on entering Escape, lets a malformed sequence be read to its end
 * without reaching the handler.
 */
#include "QuillmoorTerminal/emulator/Parser.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {
namespace {

constexpr unsigned char bel = 0x07;
constexpr unsigned char can = 0x18;
constexpr unsigned char sub = 0x1A;
constexpr unsigned char esc = 0x1B;
constexpr unsigned char del = 0x7F;
constexpr char32_t replacement = 0xFFFD;

/// Room for a generous clipboard.
constexpr size_t longestCommand = 4 << 20;

bool isPrintableAscii(unsigned char byte)
{
    return byte >= ' ' && byte < del;
}

const unsigned char* skipPrintableAscii(const unsigned char* next, const unsigned char* end)
{
#ifdef __SSE2__
    // Sixteen bytes at a time. Compared as signed numbers, the bytes from 0x80 on lie below the space.
    const __m128i beforeSpace = _mm_set1_epi8(' ' - 1);
    // DEL is 0x7F and passes the signed comparison with the space, so it has to be excluded
    // separately.
    const __m128i deleteByte = _mm_set1_epi8(char(del));
    for (; end - next >= 16; next += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
        const __m128i printable =
            _mm_andnot_si128(_mm_cmpeq_epi8(bytes, deleteByte), _mm_cmpgt_epi8(bytes, beforeSpace));
        // Bit n of the mask stands for byte n, so the lowest set bit is the distance to the first
        // byte that ends the run: 5 when a line feed is at byte 5.
        if (const int others = ~_mm_movemask_epi8(printable) & 0xFFFF)
            return next + std::countr_zero(unsigned(others));
    }
#endif
    // Reads the tail, where loading sixteen bytes would pass the end, or everything when there is
    // no SSE2.
    return std::find_if_not(next, end, [](unsigned char byte) { return isPrintableAscii(byte); });
}

} // namespace

void Parser::parse(std::string_view bytes, Handler& handler)
{
    auto next = reinterpret_cast<Input>(bytes.data());
    const Input end = next + bytes.size();
    // A step that refuses its byte returns false, which adds 0, but has set the state to Ground
    // first. The same byte is then read as text, and the loop cannot get stuck on it.
    while (next != end) {
        switch (m_state) {
        case State::Ground: next = parseText(next, end, handler); break;
        case State::Utf8: next += continueCharacter(*next, handler); break;
        case State::Escape: next += parseEscape(*next, handler); break;
        case State::Sequence: next = parseSequence(next, end, handler); break;
        case State::Command:
        case State::IgnoredString: next = parseString(next, end, handler); break;
        }
    }
}

Parser::Input Parser::parseText(Input next, Input end, Handler& handler)
{
    while (next != end && m_state == State::Ground) {
        if (isPrintableAscii(*next)) {
            const Input begin = next;
            next = skipPrintableAscii(next, end);
            handler.printAscii({reinterpret_cast<const char*>(begin), size_t(next - begin)});
        } else if (*next > del) {
            beginCharacter(*next++, handler);
        } else if (const Input behind = *next == esc ? parseWholeSequence(next, end, handler) : nullptr) {
            next = behind;
        } else {
            // An escape byte that parseWholeSequence() turned down comes here too and starts the
            // state machine.
            parseControl(*next++, handler);
        }
    }
    return next;
}

// Also called in the middle of a sequence. An ordinary control then goes to the handler at once
// and the sequence continues behind it, while ESC starts a new one and CAN or SUB abandons it.
void Parser::parseControl(unsigned char byte, Handler& handler)
{
    if (byte == esc) {
        m_state = State::Escape;
        m_sequence.intermediate = 0;
        m_discard = false;
    } else if (byte == can || byte == sub) {
        m_state = State::Ground;
    } else if (byte != del) {
        handler.control(char(byte));
    }
}

void Parser::beginCharacter(unsigned char byte, Handler& handler)
{
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms, and
    // bytes from 0xF5 on would lead past U+10FFFF. The state stays Ground, so each such byte gives
    // its own replacement.
    if (byte < 0xC2 || byte > 0xF4)
        return handler.print(replacement);
    m_state = State::Utf8;
    m_missingBytes = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    // Keeps the five, four or three payload bits of the first byte. For E2 82 AC the code grows
    // from 0x2 to 0x82 and then to 0x20AC.
    m_code = byte & (0x3F >> m_missingBytes);
    // These rule out overlong forms, surrogates and codes beyond Unicode.
    m_lowestNext = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    m_highestNext = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
}

/// False when the byte does not belong to the character and has to be read again.
bool Parser::continueCharacter(unsigned char byte, Handler& handler)
{
    // One replacement stands for all the bytes read so far of the broken character.
    if (byte < m_lowestNext || byte > m_highestNext) {
        m_state = State::Ground;
        handler.print(replacement);
        return false;
    }
    m_code = m_code << 6 | (byte & 0x3F);
    // Only the second byte can have a narrower range; later ones take any continuation byte.
    m_lowestNext = 0x80;
    m_highestNext = 0xBF;
    if (--m_missingBytes == 0) {
        m_state = State::Ground;
        // The codes U+0080 to U+009F are controls, not text, and are dropped without a
        // replacement.
        constexpr char32_t lastControl = 0x9F;
        if (m_code > lastControl)
            handler.print(m_code);
    }
    return true;
}

/// False when the byte is text and has to be read again.
bool Parser::parseEscape(unsigned char byte, Handler& handler)
{
    if (byte > del) {
        m_state = State::Ground;
        return false;
    }
    // Behind an intermediate, a bracket is an ordinary final byte and opens no sequence or
    // command.
    const bool isFirst = m_sequence.intermediate == 0;
    if (!isPrintableAscii(byte)) {
        parseControl(byte, handler);
    } else if (byte < '0') {
        addIntermediate(byte);
    } else if (isFirst && byte == '[') {
        m_state = State::Sequence;
        m_sequence.marker = 0;
        m_sequence = {};
        m_sequence.values[0] = 0;
        m_sequence.colons = 0;
        m_hasParameters = m_parametersFull = false;
    } else if (isFirst && byte == ']') {
        m_state = State::Command;
    } else if (isFirst && (byte == 'P' || byte == 'X' || byte == '^' || byte == '_')) {
        m_state = State::IgnoredString;
    } else {
        m_state = State::Ground;
        if (!m_discard)
            handler.escape(m_sequence.intermediate, char(byte));
    }
    return true;
}

void Parser::addIntermediate(unsigned char byte)
{
    // There is room for one intermediate, so a second one makes the whole sequence be discarded.
    m_discard |= m_sequence.intermediate != 0;
    m_sequence.intermediate = char(byte);
}

// Coloured output is full of short sequences with nothing but numbers, which come whole and are read here in one go.
// Anything else, and a sequence cut off by the end of the bytes, is left to the state machine: behind the escape byte
// comes null then.
Parser::Input Parser::parseWholeSequence(Input escape, Input end, Handler& handler)
{
    Input next = escape + 1;
    if (next == end || *next++ != '[')
        return nullptr;
    // The parameter being read is kept aside and stored at its end; those behind the count are never read, so only
    // what is read is reset. This runs for every colour change.
    m_sequence.marker = m_sequence.intermediate = 0;
    m_sequence.colons = 0;
    int count = 1;
    int value = 0;
    for (; next != end; ++next) {
        const unsigned char byte = *next;
        if (byte >= '0' && byte <= '9') {
            // Capping at every digit keeps the int from overflowing, however many digits come.
            value = std::min(value * 10 + (byte - '0'), 0xFFFF);
        } else if (byte == ';' && count < ControlSequence::parameterLimit) {
            m_sequence.values[count++ - 1] = uint16_t(value);
            value = 0;
        } else if (byte >= '@' && byte < del) {
            m_sequence.values[count - 1] = uint16_t(value);
            m_sequence.count = count;
            m_sequence.final = char(byte);
            handler.controlSequence(m_sequence);
            return next + 1;
        } else {
            // The handler has seen nothing yet, so the state machine can read the sequence again
            // from its start. Colons, markers, intermediates, controls and a separator past the
            // limit lead here.
            return nullptr;
        }
    }
    return nullptr;
}

Parser::Input Parser::parseSequence(Input next, Input end, Handler& handler)
{
    while (next != end && m_state == State::Sequence) {
        const unsigned char byte = *next++;
        if (byte >= '0' && byte <= ';') {
            m_discard |= m_sequence.intermediate != 0;
            m_hasParameters = true;
            // Set by the separator that would open a 33rd parameter. Further parameters are
            // skipped, but the sequence is still carried out with the first 32, and the shift
            // below stays under 32 bits.
            m_parametersFull |= byte > '9' && m_sequence.count == ControlSequence::parameterLimit;
            if (m_parametersFull)
                continue;
            if (byte <= '9') {
                uint16_t& value = m_sequence.values[m_sequence.count - 1];
                value = std::min(value * 10 + (byte - '0'), 0xFFFF);
            } else {
                // The count before it is raised is the index of the parameter that now begins: in
                // 4:3 the colon sets bit 1.
                m_sequence.colons |= uint32_t(byte == ':') << m_sequence.count;
                m_sequence.values[m_sequence.count++] = 0;
            }
        } else if (byte >= '@' && byte < del) {
            m_state = State::Ground;
            m_sequence.final = char(byte);
            if (!m_discard)
                handler.controlSequence(m_sequence);
        } else if (byte > del) {
            m_state = State::Ground;
            return next - 1;
        } else if (!isPrintableAscii(byte)) {
            parseControl(byte, handler);
        } else if (byte < '0') {
            addIntermediate(byte);
        } else {
            // A marker, one of < = > ?, is accepted once and only ahead of the parameters.
            m_discard |= m_hasParameters || m_sequence.marker;
            m_sequence.marker = char(byte);
        }
    }
    return next;
}

Parser::Input Parser::parseString(Input next, Input end, Handler& handler)
{
    const bool isCommand = m_state == State::Command;
    const Input stop = std::find_if(next, end, [](unsigned char byte) { return byte < ' '; });
    // Checked before appending, so the stored text never passes the limit. The flag stays set, so
    // a command that is too long is dropped whole rather than cut short.
    m_discard |= !isCommand || m_command.size() + (stop - next) > longestCommand;
    if (!m_discard)
        m_command.append(next, stop);
    // The state and the text so far are kept, and the next call continues the string.
    if (stop == end)
        return end;

    // The backslash that follows ESC is then read as an escape sequence without effect.
    const bool terminates = *stop == esc || (*stop == bel && isCommand);
    if (terminates && !m_discard)
        handler.command(m_command, *stop == bel ? "\a" : "\x1b\\");
    // CAN and SUB end the string without carrying it out. Other controls, and BEL in an ignored
    // string, are skipped and the string goes on.
    if (terminates || *stop == can || *stop == sub) {
        m_command.clear();
        m_command.shrink_to_fit();
        m_state = State::Ground;
    }
    return *stop == esc ? stop : stop + 1;
}

} // namespace qm
