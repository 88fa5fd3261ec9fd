/*
 * Translates keys, mouse events, focus changes and pasted text into the bytes that a terminal
 * program reads. Each encoder is a pure function of the event and the current modes, and an empty
 * result means that nothing is to be sent. encodeKey() tries function and keypad keys first and
 * falls back to characters, because only the latter mark Alt with a leading escape.
 */
#include "QuillmoorTerminal/emulator/Input.h"

#include <optional>

namespace qm {
namespace {

const QByteArray csi = "\x1b[";
const QByteArray ss3 = "\x1bO";

char cursorKeyLetter(int key)
{
    switch (key) {
    case Qt::Key_Up: return 'A';
    case Qt::Key_Down: return 'B';
    case Qt::Key_Right: return 'C';
    case Qt::Key_Left: return 'D';
    case Qt::Key_Clear: return 'E';
    case Qt::Key_End: return 'F';
    case Qt::Key_Home: return 'H';
    default: return 0;
    }
}

int tildeKeyNumber(int key)
{
    // The numbers have gaps, so they cannot be computed: F10 is 21 but F11 is 23.
    constexpr int fromF5[] = {15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    switch (key) {
    case Qt::Key_Insert: return 2;
    case Qt::Key_Delete: return 3;
    case Qt::Key_PageUp: return 5;
    case Qt::Key_PageDown: return 6;
    default: return key >= Qt::Key_F5 && key <= Qt::Key_F20 ? fromF5[key - Qt::Key_F5] : 0;
    }
}

QByteArray functionKey(const KeyPress& press, const Modes& modes)
{
    const int modifiers = press.modifiers.testFlag(Qt::ShiftModifier) + 2 * press.modifiers.testFlag(Qt::AltModifier) +
                          4 * press.modifiers.testFlag(Qt::ControlModifier);
    // The sum of the modifier bits is sent plus one. Ctrl+Shift is 4 + 1, sent as 6, so with
    // Delete it gives "3;6~" after the introducer.
    const QByteArray parameter = modifiers ? ';' + QByteArray::number(modifiers + 1) : QByteArray();
    if (const int number = tildeKeyNumber(press.key))
        return csi + QByteArray::number(number) + parameter + '~';

    const bool isF1ToF4 = press.key >= Qt::Key_F1 && press.key <= Qt::Key_F4;
    const char letter = isF1ToF4 ? char('P' + (press.key - Qt::Key_F1)) : cursorKeyLetter(press.key);
    if (!letter)
        return {};
    // The modifier has to be the second parameter, so a 1 fills the first place: Ctrl+Up ends in
    // "1;5A". Application mode makes no difference here.
    if (modifiers)
        return csi + '1' + parameter + letter;
    return (isF1ToF4 || modes.applicationCursorKeys ? ss3 : csi) + letter;
}

QByteArray keypadKey(const KeyPress& press, const Modes& modes)
{
    if (!modes.applicationKeypad || press.numLock || !press.modifiers.testFlag(Qt::KeypadModifier))
        return {};
    if (press.key == Qt::Key_Enter)
        return ss3 + 'M';
    // Relies on Qt numbering these keys like their ASCII characters, from '*' to '9'. The 0 key
    // lies six after '*' and so becomes 'p'.
    if (press.key >= Qt::Key_Asterisk && press.key <= Qt::Key_9)
        return ss3 + char('j' + (press.key - Qt::Key_Asterisk));
    return {};
}

std::optional<char> controlCharacter(int key)
{
    // Ctrl with one of these keys gives its distance from '@': C is 3. The digits 3 to 7 below
    // stand in for the last five, from escape to 0x1f.
    if (key >= Qt::Key_At && key <= Qt::Key_Underscore)
        return char(key - Qt::Key_At);
    if (key >= Qt::Key_3 && key <= Qt::Key_7)
        return char('\x1b' + (key - Qt::Key_3));
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_2: return '\0';
    case Qt::Key_AsciiTilde: return '\x1e';
    case Qt::Key_Slash: return '\x1f';
    case Qt::Key_8:
    case Qt::Key_Question: return '\x7f';
    default: return std::nullopt;
    }
}

QByteArray characterKey(const KeyPress& press, const Modes& modes)
{
    const bool control = press.modifiers.testFlag(Qt::ControlModifier);
    switch (press.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return modes.newLine ? "\r\n" : "\r";
    case Qt::Key_Backspace: return control ? "\b" : "\x7f";
    case Qt::Key_Escape: return "\x1b";
    case Qt::Key_Tab: return press.modifiers.testFlag(Qt::ShiftModifier) ? csi + 'Z' : "\t";
    case Qt::Key_Backtab: return csi + 'Z';
    }
    // Built from a length and a byte, so that the zero byte of Ctrl+Space is kept as one byte of
    // output. Other keys fall through to their text.
    if (const auto character = controlCharacter(press.key); control && character)
        return {1, *character};
    return press.text.toUtf8();
}

bool isWanted(const MouseReport& report, Modes::MouseTracking tracking)
{
    using enum Modes::MouseTracking;
    switch (report.action) {
    // The comparisons depend on the tracking modes being ordered from the least to the most that
    // they report. Movement without a button needs the highest, with a button the one below.
    case MouseReport::Action::Press: return tracking >= Presses;
    case MouseReport::Action::Release: return tracking >= Clicks;
    case MouseReport::Action::Move: return tracking >= (report.button == MouseReport::Button::None ? Moves : Drags);
    }
    return false;
}

} // namespace

QByteArray encodeKey(const KeyPress& press, const Modes& modes)
{
    // The two cover different keys, so at most one part has bytes. Alt is already in a function
    // key's parameter and must not be added again as an escape.
    if (const QByteArray bytes = functionKey(press, modes) + keypadKey(press, modes); !bytes.isEmpty())
        return bytes;
    const QByteArray bytes = characterKey(press, modes);
    return press.modifiers.testFlag(Qt::AltModifier) && !bytes.isEmpty() ? '\x1b' + bytes : bytes;
}

QByteArray encodeMouse(const MouseReport& report, const Modes& modes)
{
    if (!isWanted(report, modes.mouseTracking))
        return {};
    const bool isRelease = report.action == MouseReport::Action::Release;
    const bool isSgr = modes.mouseEncoding == Modes::MouseEncoding::Sgr;
    // Only the SGR form has a final letter for releases and can still name the button; the others
    // send the code for no button instead.
    int code = int(isRelease && !isSgr ? MouseReport::Button::None : report.button);
    if (modes.mouseTracking != Modes::MouseTracking::Presses)
        code += 8 * report.modifiers.testFlag(Qt::AltModifier) + 16 * report.modifiers.testFlag(Qt::ControlModifier);
    if (report.action == MouseReport::Action::Move)
        code += 32;

    const QByteArray place = ';' + QByteArray::number(report.column + 1) + ';' + QByteArray::number(report.row + 1);
    if (isSgr)
        return csi + '<' + QByteArray::number(code) + place + (isRelease ? 'm' : 'M');
    if (modes.mouseEncoding == Modes::MouseEncoding::Decimal)
        return csi + QByteArray::number(' ' + code) + place + 'M';
    // A position is sent as one byte with 33 added, so column 222 becomes 255 and is the last that
    // fits. Events beyond it are dropped, as a wrapped byte would name another cell.
    if (std::max(report.column, report.row) + '!' > 0xFF)
        return {};
    return csi + 'M' + char(' ' + code) + char('!' + report.column) + char('!' + report.row);
}

QByteArray encodeFocus(bool hasFocus, const Modes& modes)
{
    return modes.focusReports ? csi + (hasFocus ? 'I' : 'O') : QByteArray();
}

QByteArray encodePaste(QString text, const Modes& modes)
{
    const QByteArray endMarker = csi + "201~";
    // The end marker is removed whole and first: the filter below would take only its escape and
    // leave "[201~" in the text. "\r\n" goes before '\n', or each such line break would arrive as
    // two returns.
    text.remove(QLatin1String(endMarker)).replace("\r\n", "\r").replace('\n', '\r');
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != '\t' && c != '\r'; });
    // Empty text yields no markers either, so nothing at all is sent for it.
    if (text.isEmpty() || !modes.bracketedPaste)
        return text.toUtf8();
    return csi + "200~" + text.toUtf8() + endMarker;
}

} // namespace qm
