/*
 * Checks the bytes that key presses, mouse actions and pasted text are turned into. The modes they
 * depend on come from feeding an emulator the sequences that switch them on, and the expected keys
 * come largely from the system's terminfo entry, read through tput.
 */
#include "QuillmoorTerminal/emulator/Input.h"

#include "QuillmoorTerminal/emulator/Emulator.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

Modes modesAfter(QByteArrayView output)
{
    Emulator emulator(2, 1);
    emulator.feed(output);
    return emulator.modes();
}

QByteArray terminfo(const QString& capability)
{
    // The terminal type is given explicitly, so the result does not depend on the TERM of whoever
    // runs the tests.
    return runTool("tput", {"-T", "xterm-256color", capability}).out;
}

TEST(Input, KeysAreThoseOfTheTerminfoEntry)
{
    // Terminfo describes keys as they are after "smkx". Without it, the arrow up sends "\e[A", as
    // the next test expects.
    const Modes modes = modesAfter(terminfo("smkx"));
    // Names with a number encode modifiers as 1 plus 1 for shift, 2 for alt and 4 for control, so
    // kLFT5 is control and kRIT4 shift with alt. Function keys count on in twelves: 13 is shift
    // F1, and 25 + 4 = 29 is control F5.
    const std::pair<QString, KeyPress> keys[] = {
        {"kcuu1", {Qt::Key_Up}},
        {"khome", {Qt::Key_Home}},
        {"kend", {Qt::Key_End}},
        {"knp", {Qt::Key_PageDown}},
        {"kdch1", {Qt::Key_Delete}},
        {"kbs", {Qt::Key_Backspace}},
        {"kcbt", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"kLFT5", {Qt::Key_Left, Qt::ControlModifier}},
        {"kRIT4", {Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier}},
        {"kf13", {Qt::Key_F1, Qt::ShiftModifier}},
        {"kf29", {Qt::Key_F5, Qt::ControlModifier}},
        {"kent", {Qt::Key_Enter, Qt::KeypadModifier}},
        {"kpSUB", {Qt::Key_Minus, Qt::KeypadModifier, "-"}},
    };
    for (const auto& [capability, press] : keys)
        EXPECT_EQ(encodeKey(press, modes), terminfo(capability));
    for (int number = 1; number <= 12; ++number)
        EXPECT_EQ(encodeKey({Qt::Key_F1 + number - 1}, modes), terminfo("kf" + QString::number(number)));
    EXPECT_EQ(encodeKey({Qt::Key_5, Qt::KeypadModifier, "5", true}, modes), "5");
}

TEST(Input, ModifiersChangeCharacters)
{
    // Control keeps the low five bits, so "]", 5D, becomes 1D, and alt puts an escape in front.
    // AltGr has already done its work in the text "@" and adds nothing. The zero byte needs its
    // length given, as a literal would end before it.
    const std::pair<KeyPress, QByteArray> keys[] = {
        {{Qt::Key_Up}, "\e[A"},
        {{Qt::Key_Space, Qt::ControlModifier, " "}, QByteArray(1, '\0')},
        {{Qt::Key_BracketRight, Qt::ControlModifier}, "\x1d"},
        {{Qt::Key_Adiaeresis, Qt::AltModifier, "ä"}, "\eä"},
        {{Qt::Key_X, Qt::ControlModifier | Qt::AltModifier}, "\e\x18"},
        {{Qt::Key_At, Qt::GroupSwitchModifier, "@"}, "@"},
        {{Qt::Key_Alt, Qt::AltModifier}, ""},
    };
    for (const auto& [press, bytes] : keys)
        EXPECT_EQ(encodeKey(press, {}), bytes);
}

TEST(Input, MouseReportsFollowTheModes)
{
    using enum MouseReport::Action;
    using enum MouseReport::Button;
    // The old format adds 32 to each value: right button 2 plus control 16 gives 50, "2", and
    // column 1, counted from 1, gives 34. Column 223 would need 256, which no byte holds, so
    // nothing is sent. 1006 selects only the format and reports nothing by itself.
    const std::tuple<QByteArray, MouseReport, QByteArray> cases[] = {
        {"1000", {Press, Right, Qt::ControlModifier, 1, 2}, "\e[M2\"#"},
        {"1000", {Release, Right}, "\e[M#!!"},
        {"1000", {Press, Left, {}, 223, 0}, ""},
        {"1000;1006", {Release, Right, {}, 299, 4}, "\e[<2;300;5m"},
        {"1000;1006", {Move, Left}, ""},
        {"1002;1006", {Move, Left}, "\e[<32;1;1M"},
        {"1002;1006", {Move, None}, ""},
        {"1003;1006", {Move, None}, "\e[<35;1;1M"},
        {"1006", {Press, Left}, ""},
    };
    for (const auto& [modes, report, bytes] : cases)
        EXPECT_EQ(encodeMouse(report, modesAfter("\e[?" + modes + "h")), bytes) << modes.constData();
}

TEST(Input, PastedTextCannotEndThePaste)
{
    EXPECT_EQ(encodePaste("a\r\nb\n\tc\x03", {}), "a\rb\r\tc");
    // Taking out the inner end marker joins "\e[2" and "01~" into another one, so the escape has
    // to go as well, and "[201~" stays as plain text.
    EXPECT_EQ(encodePaste("a\e[201~b\e[2\e[201~01~c\u009b201~", modesAfter("\e[?2004h")), "\e[200~ab[201~c201~\e[201~");
}

} // namespace
} // namespace qm::test
