#include "QuillmoorSSH/highlight/TerminalHighlighter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {
namespace {

constexpr qsizetype longestRun = 8192;
constexpr std::size_t longestCsi = 255;

constexpr unsigned char bell = 0x07;
constexpr unsigned char cancel = 0x18;
constexpr unsigned char substitute = 0x1A;
constexpr unsigned char escape = 0x1B;

constexpr int sgrLength = 5;
constexpr int defaultForeground = 39;

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

/// The first control byte, sixteen bytes at a time over the plain text between them.
const char* findControl(const char* p, const char* end)
{
#ifdef __SSE2__
    // A byte is below 0x20 where the lowest of it and 0x1F is itself.
    const __m128i highestBelowSpace = _mm_set1_epi8(0x1F);
    const __m128i deleteByte = _mm_set1_epi8(0x7F);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i controls = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highestBelowSpace), bytes),
                                              _mm_cmpeq_epi8(bytes, deleteByte));
        if (const int mask = _mm_movemask_epi8(controls))
            return p + std::countr_zero(unsigned(mask));
    }
#endif
    return std::find_if(p, end, [](char byte) { return isControl(byte); });
}

char* writeSgr(char* out, int code)
{
    const char sequence[sgrLength] = {escape, '[', char('0' + code / 10), char('0' + code % 10), 'm'};
    return std::copy_n(sequence, sgrLength, out);
}

QByteArray colored(const QByteArray& chunk, const std::vector<Highlight>& highlights)
{
    QByteArray result(chunk.size() + std::ssize(highlights) * 2 * sgrLength, Qt::Uninitialized);
    char* out = result.data();
    const char* copied = chunk.begin();
    for (const Highlight& highlight : highlights) {
        out = writeSgr(std::copy(copied, highlight.begin, out), int(highlight.color));
        out = writeSgr(std::copy(highlight.begin, highlight.end, out), defaultForeground);
        copied = highlight.end;
    }
    std::copy(copied, chunk.end(), out);
    return result;
}

/// Walks the parameters of a control sequence. There is always at least one; an empty one counts as 0.
class Parameters {
public:
    explicit Parameters(std::string_view text) : m_rest(text) {}

    bool atEnd() const { return m_atEnd; }
    /// Whether the parameter last taken had sub-parameters, as 38:5:208 has.
    bool hadColon() const { return m_hadColon; }

    int take()
    {
        // As a plain decimal reading gives it: a number too large for an int counts as 0.
        constexpr int64_t tooLarge = int64_t(std::numeric_limits<int>::max()) + 1;
        const char* p = m_rest.data();
        const char* const end = p + m_rest.size();
        int64_t code = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p)
            code = std::min(code * 10 + (*p - '0'), tooLarge);
        m_hadColon = p != end && *p == ':';
        p = std::find(p, end, ';');
        m_atEnd = p == end;
        m_rest = std::string_view(p + !m_atEnd, end);
        return code == tooLarge ? 0 : int(code);
    }

    /// Steps over the palette index or the three components that follow 38, 48 or 58.
    void skipColor()
    {
        if (m_hadColon)
            return;
        const int form = Parameters(*this).take();
        for (int count = form == 5 ? 2 : form == 2 ? 4 : 0; count > 0; --count)
            take();
    }

private:
    std::string_view m_rest;
    bool m_atEnd = false;
    bool m_hadColon = false;
};

/// Whether the parameters are 38;5 or 48;5 and a palette index, with nothing after it. Asked for every colour of
/// coloured output, so it looks at the bytes themselves rather than searching the text.
bool namesOnePaletteColor(std::string_view text)
{
    constexpr std::string_view form = "8;5;";
    if (text.size() <= form.size() || (text[0] != '3' && text[0] != '4'))
        return false;
    for (size_t at = 0; at < form.size(); ++at) {
        if (text[at + 1] != form[at])
            return false;
    }
    for (size_t at = form.size() + 1; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    return true;
}

bool namesAlternateScreen(std::string_view modes)
{
    for (Parameters parameters(modes); !parameters.atEnd();) {
        const int mode = parameters.take();
        if (!parameters.hadColon() && (mode == 47 || mode == 1047 || mode == 1049))
            return true;
    }
    return false;
}

} // namespace

void TerminalHighlighter::restart(bool tmuxSession)
{
    m_tmuxSession = tmuxSession;
    m_tmuxAltActive = false;
    m_altScreen = false;
    m_state = State::Ground;
    resetColors();
}

QByteArray TerminalHighlighter::process(const QByteArray& chunk)
{
    m_found.clear();
    const char* const end = chunk.end();
    for (const char* p = chunk.begin(); p != end;) {
        if (m_state == State::Ground && *p == escape) {
            if (const char* next = followWholeCsi(p, end)) {
                p = next;
                continue;
            }
        }
        if (m_state != State::Ground || isControl(*p)) {
            m_state = follow(*p++);
            continue;
        }
        const QByteArrayView run(p, findControl(p, end));
        if (mayColor() && run.size() <= longestRun)
            m_scanner.scan(run, m_rules, m_found);
        p = run.end();
    }
    return m_found.empty() ? chunk : colored(chunk, m_found);
}

// Most sequences arrive whole, and are then read in one go rather than byte by byte. The rest, which hold control
// characters or are cut off by the chunk's end, take the long way.
const char* TerminalHighlighter::followWholeCsi(const char* escapeByte, const char* end)
{
    const char* p = escapeByte + 1;
    if (p == end || *p != '[')
        return nullptr;
    const char* const parameters = ++p;
    while (p != end && *p >= 0x20 && *p <= 0x3F)
        ++p;
    if (p == end || *p < 0x40 || *p > 0x7E)
        return nullptr;
    handleCsi({parameters, size_t(p - parameters)}, *p);
    return p + 1;
}

bool TerminalHighlighter::mayColor() const
{
    return m_enabled && m_rules.any() && !m_altScreen && m_fgDefault && m_bgDefault && !m_inverse;
}

// A sequence has to end exactly where it ends for the terminal: a colour put in before that would tear it apart.
TerminalHighlighter::State TerminalHighlighter::follow(unsigned char byte)
{
    if (byte == escape)
        return State::Escape;
    if (byte == cancel || byte == substitute || (byte == bell && m_state == State::Osc))
        return State::Ground;
    if (isControl(byte))
        return m_state;

    switch (m_state) {
    case State::Escape: return followEscape(byte);
    case State::EscapeIntermediate: return byte < 0x30 ? m_state : State::Ground;
    case State::Csi:
        if (byte >= 0x40 && byte <= 0x7E) {
            handleCsi(m_csiParameters, char(byte));
            return State::Ground;
        }
        if (m_csiParameters.size() <= longestCsi)
            m_csiParameters += char(byte);
        return m_state;
    default: return m_state;
    }
}

TerminalHighlighter::State TerminalHighlighter::followEscape(unsigned char byte)
{
    switch (byte) {
    case '[': m_csiParameters.clear(); return State::Csi;
    case ']': return State::Osc;
    case 'P':
    case 'X':
    case '^':
    case '_': return State::ControlString;
    case 'c':
        resetColors();
        m_altScreen = false;
        return State::Ground;
    default: return byte < 0x30 ? State::EscapeIntermediate : State::Ground;
    }
}

void TerminalHighlighter::handleCsi(std::string_view parameters, char finalByte)
{
    if (parameters.size() > longestCsi)
        return;
    const bool isPrivate = parameters.starts_with('?');
    parameters.remove_prefix(isPrivate);
    const auto isPlain = [](char c) { return c >= '0' && c <= ';'; };
    if (!std::ranges::all_of(parameters, isPlain))
        return;

    if (!isPrivate && finalByte == 'm')
        trackSgr(parameters);
    else if (isPrivate && (finalByte == 'h' || finalByte == 'l') && namesAlternateScreen(parameters))
        switchScreen(finalByte == 'h');
}

void TerminalHighlighter::trackSgr(std::string_view text)
{
    // Coloured output is mostly resets and palette colours, which need no walk through the parameters.
    if (text.empty() || text == "0")
        return resetColors();
    if (namesOnePaletteColor(text)) {
        (text.front() == '3' ? m_fgDefault : m_bgDefault) = false;
        return;
    }
    for (Parameters parameters(text); !parameters.atEnd();) {
        const int code = parameters.take();
        if (code == 0)
            resetColors();
        else if (code == 7 || code == 27)
            m_inverse = code == 7;
        else if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97))
            m_fgDefault = code == 39;
        else if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107))
            m_bgDefault = code == 49;

        if (code == 38 || code == 48 || code == 58)
            parameters.skipColor();
    }
}

void TerminalHighlighter::switchScreen(bool alternate)
{
    if (m_tmuxSession && !m_altScreen && m_tmuxAltActive != alternate)
        m_tmuxAltActive = alternate;
    else
        m_altScreen = alternate;
}

void TerminalHighlighter::resetColors()
{
    m_fgDefault = true;
    m_bgDefault = true;
    m_inverse = false;
}

} // namespace qm
