/*
 * Turns a program's output bytes into changes to the screen, the modes and the palette, and into
 * requests for the caller. feed() drives the parser, which calls back into the print, control,
 * escape, controlSequence and command handlers; these dispatch on the bytes that name a sequence
 * and pass the work to m_screen or to a helper. Answers, titles, clipboard data and the bell
 * gather in m_effects until feed() hands them over. m_repeatable and m_savedOnEntering carry state
 * from one sequence to later ones, so a new handler or reset has to keep them current.
 */
#include "QuillmoorTerminal/emulator/Emulator.h"

#include <utility>

namespace qm {
namespace {

// Counted in bytes of UTF-8, before decoding.
constexpr qsizetype longestTitle = 512;
constexpr qsizetype savedTitleLimit = 16;
constexpr qsizetype longestLink = 2048;

/// One number for the three bytes that name a control sequence, to switch over.
constexpr int name(char marker, char intermediate, char final)
{
    // With no marker and no intermediate the result is the final byte itself, which is why plain
    // cases such as 'J' can stand beside named ones. name(0, '#', '8') gives 0x2338.
    return marker << 16 | intermediate << 8 | final;
}

Charset charsetNamed(char final)
{
    // Any other final byte, known or not, selects ASCII.
    return final == '0' ? Charset::LineDrawing : final == 'A' ? Charset::British : Charset::Ascii;
}

/// What stands before the first semicolon, and the rest.
std::pair<QByteArray, QByteArray> splitOnce(const QByteArray& text)
{
    // Only the first semicolon counts, so a title or an address may contain more of them. Without
    // one the whole text is the head and the rest is empty, which is how colorCommand() recognises
    // a bare 104.
    const qsizetype separator = text.indexOf(';');
    return separator < 0 ? std::pair(text, QByteArray()) : std::pair(text.left(separator), text.mid(separator + 1));
}

} // namespace

Emulator::Effects Emulator::feed(QByteArrayView bytes)
{
    // In slices, so that the tables are swept in time however much comes at once.
    constexpr size_t slice = 32 << 10;
    const std::string_view all(bytes.data(), bytes.size());
    for (size_t offset = 0; offset < all.size(); offset += slice) {
        // The parser keeps an unfinished sequence between calls, so a sequence may straddle two
        // slices or two calls of feed().
        m_parser.parse(all.substr(offset, slice), *this);
        m_screen.collectGarbage();
    }
    // Handing over and clearing in one step keeps a reply or bell from being delivered twice.
    // Within one call replies are appended to each other, while a later title or clipboard text
    // replaces an earlier one.
    return std::exchange(m_effects, {});
}

void Emulator::resetModes()
{
    // Replacing the parser drops a half-read sequence, which would otherwise swallow the start of
    // the next program's output. This must not run from inside a handler, since the parser is then
    // still at work.
    m_parser = {};
    m_repeatable = false;
    // Leaving comes before the resets below, so that the cursor saved on entering is restored
    // first and the soft reset then applies to the main screen.
    if (m_screen.isAlternate())
        switchScreen(1049, false);
    m_screen.softReset();
    m_savedOnEntering = false;
    m_modes = {};
    m_palette.clearOverrides();
}

void Emulator::control(char code)
{
    // Any control ends the run of printed text, even one that the switch ignores.
    m_repeatable = false;
    switch (code) {
    case '\a': m_effects.bell = true; break;
    case '\b': m_screen.moveBy(0, -1); break;
    case '\t': m_screen.tab(1); break;
    // Vertical tab and form feed act as a line feed. The column is kept unless newLine mode is on.
    case '\n':
    case '\v':
    case '\f':
        m_screen.lineFeed();
        if (m_modes.newLine)
            m_screen.carriageReturn();
        break;
    case '\r': m_screen.carriageReturn(); break;
    // Shift Out and Shift In choose between the two sets that escape() stores: 1 is the one named
    // with ')', 0 the one named with '('.
    case '\x0e': m_screen.options().activeCharset = 1; break;
    case '\x0f': m_screen.options().activeCharset = 0; break;
    }
}

void Emulator::escape(char intermediate, char final)
{
    m_repeatable = false;
    if (intermediate == '(' || intermediate == ')') {
        // The comparison serves as the index: '(' fills slot 0 and ')' slot 1. This only assigns a
        // set; the active slot stays as it was.
        m_screen.options().charsets[intermediate == ')'] = charsetNamed(final);
        return;
    }
    switch (name(0, intermediate, final)) {
    case '7': m_screen.saveCursor(); break;
    case '8': m_screen.restoreCursor(); break;
    case '=': m_modes.applicationKeypad = true; break;
    case '>': m_modes.applicationKeypad = false; break;
    case 'D': m_screen.lineFeed(); break;
    case 'E':
        m_screen.lineFeed();
        m_screen.carriageReturn();
        break;
    case 'H': m_screen.setTabStop(true); break;
    case 'M': m_screen.reverseLineFeed(); break;
    case 'c': fullReset(); break;
    // Keeps the rows above the cursor out of scrolling by starting the margins at its row; 'm'
    // gives the whole screen back.
    case 'l': m_screen.setVerticalMargins(m_screen.cursor().row, m_screen.rows()); break;
    case 'm': m_screen.setVerticalMargins(0, m_screen.rows()); break;
    case name(0, '#', '8'): m_screen.fillWithAlignmentPattern(); break;
    }
}

void Emulator::controlSequence(const ControlSequence& sequence)
{
    // Coloured output is mostly renditions; the switch below would find them only after a search over the names.
    if (sequence.final == 'm' && !sequence.marker && !sequence.intermediate) {
        m_screen.selectRendition(sequence);
        m_repeatable = false;
        return;
    }
    switch (name(sequence.marker, sequence.intermediate, sequence.final)) {
    case 'h':
    case 'l':
    case name('?', 0, 'h'):
    case name('?', 0, 'l'):
        // One sequence may list several modes. They are applied from left to right, so a later one
        // sees the effects of those before it.
        for (int index = 0; index < sequence.count; ++index)
            setMode(sequence.marker, sequence.at(index), sequence.final == 'h');
        break;
    case 'J':
    case 'K':
    case name('?', 0, 'J'):
    case name('?', 0, 'K'): erase(sequence); break;
    case 'c':
    case 'n':
    case name('>', 0, 'c'):
    case name('?', 0, 'n'): reportStatus(sequence); break;
    case name(0, '$', 'p'):
    case name('?', '$', 'p'): reportMode(sequence.marker, sequence.at(0)); break;
    case name(0, '!', 'p'): softReset(); break;
    case name(0, ' ', 'q'): setCursorStyle(sequence.at(0)); break;
    default:
        // A marker or an intermediate changes the meaning of the final byte, so an unknown
        // combination is dropped here and not taken for the plain sequence.
        if (!sequence.marker && !sequence.intermediate)
            plainSequence(sequence);
    }
    // Cleared after the dispatch and not before it, because REP in plainSequence() still has to
    // read the flag. A second REP straight after the first therefore does nothing.
    m_repeatable = false;
}

void Emulator::plainSequence(const ControlSequence& sequence)
{
    // Most sequences here take a count or a one-based position, and 1 is the fallback for both.
    // Sequences whose parameter means something else read it again with at().
    const int count = sequence.valueOr(0, 1);
    switch (sequence.final) {
    case '@': m_screen.insertCharacters(count); break;
    case 'A': m_screen.moveBy(-count, 0); break;
    case 'B':
    case 'e': m_screen.moveBy(count, 0); break;
    case 'C':
    case 'a': m_screen.moveBy(0, count); break;
    case 'D': m_screen.moveBy(0, -count); break;
    // Going left by the full width brings the cursor to the start of the line from any column.
    case 'E': m_screen.moveBy(count, -m_screen.columns()); break;
    case 'F': m_screen.moveBy(-count, -m_screen.columns()); break;
    case 'G':
    // The row comes from relativeCursor() because moveTo() takes positions relative to the origin;
    // an absolute row would shift the cursor in origin mode.
    case '`': m_screen.moveTo(m_screen.relativeCursor().row, count - 1); break;
    case 'H':
    case 'f': m_screen.moveTo(count - 1, sequence.valueOr(1, 1) - 1); break;
    case 'I': m_screen.tab(count); break;
    case 'L': m_screen.insertLines(count); break;
    case 'M': m_screen.deleteLines(count); break;
    case 'P': m_screen.deleteCharacters(count); break;
    case 'S': m_screen.scrollUp(count); break;
    case 'T': m_screen.scrollDown(count); break;
    case 'X': m_screen.eraseCharacters(count); break;
    case 'Z': m_screen.tab(-count); break;
    case 'b':
        if (m_repeatable)
            m_screen.repeatLastCharacter(count);
        break;
    case 'd': m_screen.moveTo(count - 1, m_screen.relativeCursor().column); break;
    case 'g':
        if (sequence.at(0) == 0)
            m_screen.setTabStop(false);
        else if (sequence.at(0) == 3)
            m_screen.clearTabStops();
        break;
    case 'r': setMargins(sequence); break;
    // The same final byte has two meanings: with side margins enabled it sets them, otherwise it
    // saves the cursor.
    case 's': m_screen.options().sideMargins ? setMargins(sequence) : m_screen.saveCursor(); break;
    case 't': windowOperation(sequence.at(0)); break;
    case 'u': m_screen.restoreCursor(); break;
    }
}

void Emulator::erase(const ControlSequence& sequence)
{
    constexpr int scrollback = 3;
    const int what = sequence.at(0);
    // Values 0 to 2 are cast straight to Screen::Extent, so that enum has to keep its order. 3
    // clears the scrollback, and only with 'J'; larger values are ignored. The forms with '?' act
    // like the plain ones.
    if (what < scrollback && sequence.final == 'K')
        m_screen.eraseInLine(Screen::Extent(what));
    else if (what < scrollback)
        m_screen.eraseInDisplay(Screen::Extent(what));
    else if (what == scrollback && sequence.final == 'J')
        m_screen.clearScrollback();
}

void Emulator::setMargins(const ControlSequence& sequence)
{
    const int from = sequence.valueOr(0, 1) - 1;
    // Programs count from one and include the last row, while the screen counts from zero and
    // excludes it, so only the start is lowered: "5;10" becomes 4 and 10. A missing end becomes a
    // number beyond any usual screen size.
    const int to = sequence.valueOr(1, 0xFFFF);
    // The cursor goes home only if the screen accepted the margins.
    if (sequence.final == 'r' ? m_screen.setVerticalMargins(from, to) : m_screen.setSideMargins(from, to))
        m_screen.moveTo(0, 0);
}

void Emulator::setCursorStyle(int style)
{
    if (style > 6)
        return;
    // Styles come in pairs of one shape, blinking then steady: 1 and 2 give shape 0, 3 and 4 shape
    // 1, 5 and 6 shape 2. The max() keeps style 0 on shape 0, and being even it is steady.
    m_modes.cursorShape = Modes::CursorShape(std::max(style - 1, 0) / 2);
    m_modes.cursorBlinks = style % 2 == 1;
}

void Emulator::windowOperation(int operation)
{
    constexpr int reportSize = 18;
    constexpr int saveTitle = 22;
    constexpr int restoreTitle = 23;
    if (operation == reportSize) {
        reply("8;" + QByteArray::number(m_screen.rows()) + ';' + QByteArray::number(m_screen.columns()) + 't');
    } else if (operation == saveTitle) {
        // At the limit the oldest title gives way, so a program that saves without restoring
        // cannot make the list grow on.
        if (m_savedTitles.size() == savedTitleLimit)
            m_savedTitles.removeFirst();
        m_savedTitles.append(m_title);
    } else if (operation == restoreTitle && !m_savedTitles.isEmpty()) {
        // Goes through setTitle() so that the caller hears of the restored title too.
        setTitle(m_savedTitles.takeLast());
    }
}

void Emulator::reportStatus(const ControlSequence& sequence)
{
    const int question = sequence.at(0);
    if (sequence.final == 'c' && question == 0) {
        // A VT220 with colours. Editors conclude from the version that mouse reports may be in the SGR form.
        reply(sequence.marker ? ">1;277;0c" : "?62;22c");
    } else if (sequence.final == 'n' && question == 5 && !sequence.marker) {
        reply("0n");
    } else if (sequence.final == 'n' && question == 6) {
        // Reported relative to the origin, as moveTo() takes it, and counted from one: a program
        // can send the numbers back to return to this place.
        const Screen::Cursor cursor = m_screen.relativeCursor();
        reply((sequence.marker ? "?" : "") + QByteArray::number(cursor.row + 1) + ';' +
              QByteArray::number(cursor.column + 1) + 'R');
    }
}

/// Where a mode that is a plain switch is kept.
bool* Emulator::flag(char marker, int mode)
{
    // Only two modes without a marker are supported. A null result means that the mode is no plain
    // switch or is unknown; setMode() and reportMode() both handle that.
    if (!marker)
        return mode == 4 ? &m_screen.options().insert : mode == 20 ? &m_modes.newLine : nullptr;
    switch (mode) {
    case 1: return &m_modes.applicationCursorKeys;
    case 5: return &m_modes.reverseVideo;
    case 6: return &m_screen.options().origin;
    case 7: return &m_screen.options().autoWrap;
    case 12: return &m_modes.cursorBlinks;
    case 25: return &m_modes.cursorVisible;
    case 40: return &m_modes.allowsColumnSwitch;
    case 66: return &m_modes.applicationKeypad;
    case 69: return &m_screen.options().sideMargins;
    case 1004: return &m_modes.focusReports;
    case 1007: return &m_modes.alternateScroll;
    case 2004: return &m_modes.bracketedPaste;
    case 2026: return &m_modes.synchronizedUpdate;
    default: return nullptr;
    }
}

void Emulator::setMode(char marker, int mode, bool on)
{
    bool* value = flag(marker, mode);
    // Read before the write below, since mode 7 needs to know whether wrapping has really just
    // been turned on.
    const bool wasOn = value && *value;
    if (value)
        *value = on;
    // The numbers below belong to the modes marked '?'; without a marker the same number means
    // something else.
    if (!marker)
        return;
    switch (mode) {
    case 7:
        // Without wrapping the cursor has stayed on the last column, and the next character goes there.
        if (on && !wasOn)
            m_screen.cancelPendingWrap();
        break;
    case 3:
        // The window keeps its width, but programs rely on the side effects of switching to 80 or 132 columns.
        if (m_modes.allowsColumnSwitch) {
            // Runs for switching on and off alike, since either one selects a column count.
            m_screen.resetMargins();
            m_screen.eraseInDisplay(Screen::Extent::All);
            m_screen.moveTo(0, 0);
        }
        break;
    // The origin flag has already been written above, so this goes home under the new setting.
    case 6: m_screen.moveTo(0, 0); break;
    case 69:
        if (!on)
            m_screen.setSideMargins(0, m_screen.columns());
        break;
    case 9:
    case 1000:
    case 1002:
    // Switching off any of the four stops tracking altogether: 1000 on, 1003 on, 1000 off leaves
    // none.
    case 1003: m_modes.mouseTracking = Modes::MouseTracking(on ? mode : 0); break;
    case 1006:
    case 1015:
        // Unlike tracking, an encoding is only dropped by its own number, so switching 1015 off
        // leaves 1006 in force.
        if (on || int(m_modes.mouseEncoding) == mode)
            m_modes.mouseEncoding = Modes::MouseEncoding(on ? mode : 0);
        break;
    case 47:
    case 1047:
    case 1049: switchScreen(mode, on); break;
    case 1048: on ? m_screen.saveCursor() : m_screen.restoreCursor(); break;
    }
}

void Emulator::switchScreen(int mode, bool alternate)
{
    // 1049 also clears and restores when the screen is already the one asked for: a program that enters twice finds
    // the alternate screen empty, and one that leaves twice gets the cursor back again that it saved on entering.
    const bool switches = alternate != m_screen.isAlternate();
    if (!switches && (mode != 1049 || (!alternate && !m_savedOnEntering)))
        return;
    if (mode == 1049 && alternate) {
        // Has to come before useAlternate(), while the cursor is still the one that the program
        // wants back.
        m_screen.saveCursor();
        m_savedOnEntering = true;
    }
    // Mode 1047 clears on the way out, and this must precede the switch, or the main screen would
    // be erased.
    if (mode == 1047 && !alternate)
        m_screen.eraseInDisplay(Screen::Extent::All);
    m_screen.useAlternate(alternate);
    // Mode 1049 clears on the way in, after the switch for the same reason. m_savedOnEntering
    // stays set when leaving, which lets a second leave restore the cursor again.
    if (mode == 1049)
        alternate ? m_screen.eraseInDisplay(Screen::Extent::All) : m_screen.restoreCursor();
}

void Emulator::reportMode(char marker, int mode)
{
    std::optional<bool> isOn;
    // Asking through flag() makes each plain switch that setMode() knows reportable without a
    // second list. Modes that share one value follow by hand, and a new one of that kind has to be
    // added here.
    if (const bool* value = flag(marker, mode))
        isOn = *value;
    else if (marker && (mode == 47 || mode == 1047 || mode == 1049))
        isOn = m_screen.isAlternate();
    else if (marker && (mode == 9 || mode == 1000 || mode == 1002 || mode == 1003 || mode == 1006 || mode == 1015))
        isOn = mode == int(m_modes.mouseTracking) || mode == int(m_modes.mouseEncoding);
    // 0 says that the mode is unknown, 1 that it is on, 2 that it is off. With tracking at 1002, a
    // question about 1000 is answered "?1000;2$y".
    reply((marker ? "?" : "") + QByteArray::number(mode) + (!isOn ? ";0$y" : *isOn ? ";1$y" : ";2$y"));
}

void Emulator::softReset()
{
    m_screen.softReset();
    m_savedOnEntering = false;
    // The other fields of m_modes, such as mouse tracking and bracketed paste, outlast a soft
    // reset; fullReset() clears them all.
    m_modes.applicationCursorKeys = m_modes.applicationKeypad = false;
    m_modes.cursorVisible = true;
}

void Emulator::fullReset()
{
    // The parser is left alone, unlike in resetModes(), because this runs from within its
    // callback.
    m_screen.reset();
    m_savedOnEntering = false;
    m_modes = {};
    m_palette.clearOverrides();
}

void Emulator::command(std::string_view text, std::string_view terminator)
{
    m_repeatable = false;
    const auto [head, arguments] = splitOnce(QByteArray(text.data(), qsizetype(text.size())));
    bool isNumber = false;
    const int number = head.toInt(&isNumber);
    // Commands named by anything but a number are ignored.
    if (!isNumber)
        return;
    switch (number) {
    case 0:
    case 2: setTitle(QString::fromUtf8(arguments.left(longestTitle))); break;
    case 8: setLink(arguments); break;
    case 52: writeClipboard(arguments); break;
    default: colorCommand(number, arguments, terminator);
    }
}

void Emulator::setTitle(const QString& title)
{
    m_title = title;
    // Control characters are taken out before the title is stored, so a saved and restored title
    // lacks them too.
    m_title.removeIf([](QChar character) { return character.category() == QChar::Other_Control; });
    m_effects.title = m_title;
}

void Emulator::setLink(const QByteArray& arguments)
{
    // What precedes the semicolon are parameters of the link, which are not used.
    const QByteArray address = splitOnce(arguments).second;
    // An address over the limit is replaced by an empty one and not shortened, as a shortened one
    // would lead somewhere else.
    m_screen.setLink(address.size() <= longestLink ? address.toStdString() : std::string());
}

void Emulator::writeClipboard(const QByteArray& arguments)
{
    // The request to read it, a question mark, is not base64 and so ends here too.
    const auto decoded =
        QByteArray::fromBase64Encoding(splitOnce(arguments).second, QByteArray::AbortOnBase64DecodingErrors);
    // Data that fails to decode or decodes to nothing leaves the clipboard as it is.
    if (decoded && !decoded.decoded.isEmpty())
        m_effects.clipboard = decoded.decoded;
}

void Emulator::colorCommand(int number, const QByteArray& arguments, QByteArrayView terminator)
{
    const auto isIndex = [](const QByteArray& text) { return text.toUInt() < TerminalPalette::Foreground; };
    const QByteArrayList values = arguments.left(16 << 10).split(';');
    if (number == 4) {
        // Takes pairs of index and colour and stops at the first index out of range or without a
        // partner. "1;red;2;?" sets entry 1 and reports entry 2.
        for (qsizetype at = 0; at + 1 < values.size() && isIndex(values[at]); at += 2) {
            const int entry = int(values[at].toUInt());
            setOrReportColor(entry, values[at + 1], "4;" + QByteArray::number(entry), terminator);
        }
    } else if (number >= 10 && number <= 12) {
        // Further values go to the numbers that follow: "10;red;blue" sets 10 and 11. This needs
        // the three palette entries from Foreground on to lie in the order of 10, 11 and 12.
        for (qsizetype at = 0; at < values.size() && number <= 12; ++at, ++number)
            setOrReportColor(TerminalPalette::Foreground + number - 10, values[at], QByteArray::number(number),
                             terminator);
    } else if (number == 104 && arguments.isEmpty()) {
        for (int entry = 0; entry < TerminalPalette::Foreground; ++entry)
            m_palette.setOverride(entry, std::nullopt);
    } else if (number == 104) {
        for (const QByteArray& value : values) {
            // An index out of range is skipped here and the rest still counts, whereas the loop
            // for 4 ends there.
            if (isIndex(value))
                m_palette.setOverride(int(value.toUInt()), std::nullopt);
        }
    } else if (number >= 110 && number <= 112) {
        m_palette.setOverride(TerminalPalette::Foreground + number - 110, std::nullopt);
    }
}

void Emulator::setOrReportColor(int entry, const QByteArray& value, const QByteArray& name, QByteArrayView terminator)
{
    // The name is rebuilt from the parsed number and the colour is formatted afresh, so the
    // program's own text is not echoed. The answer ends with the terminator that the question
    // used.
    if (value == "?")
        m_effects.reply += "\x1b]" + name + ';' + TerminalPalette::format(m_palette[entry]) + terminator.toByteArray();
    else if (const auto rgb = TerminalPalette::parse(value))
        m_palette.setOverride(entry, rgb);
}

} // namespace qm
