/*
 * Checks which key presses the window claims for itself, how a press is matched to a shortcut, and
 * how shortcut names are filled into texts. Key events are built directly, so no window or focus
 * is needed.
 */
#include "Quillmoor/ui/Shortcuts.h"

#include "tests/support/Support.h"

#include <QKeyEvent>

namespace qm::test {

namespace {

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

} // namespace

TEST(Shortcuts, LeaveControlLettersAndF1ToTheTerminal)
{
    // Key_A to Key_Z are consecutive and equal to the ASCII capitals, so the key can be printed as
    // a character.
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        EXPECT_FALSE(isWindowShortcut(press(key, Qt::ControlModifier))) << char(key);
    EXPECT_FALSE(isWindowShortcut(press(Qt::Key_F1, {})));
    EXPECT_TRUE(isWindowShortcut(press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier)));
}

TEST(Shortcuts, SignsMatchOnAnyLayout)
{
    EXPECT_TRUE(matches(press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier), Shortcut::FontLarger));
    EXPECT_TRUE(matches(press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier), Shortcut::FontLarger));
    EXPECT_TRUE(matches(press(Qt::Key_Equal, Qt::ControlModifier), Shortcut::FontLarger));
    // Shift and keypad are tolerated for signs, but Alt makes it a different shortcut.
    EXPECT_FALSE(matches(press(Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier), Shortcut::FontLarger));
}

TEST(Shortcuts, FillTheirNamesInTheWording)
{
    EXPECT_EQ(withShortcutTexts("{Tab2} bis {Tab9}, {CloseTab} {x}"), "Alt+2 bis Alt+9, Strg+Umschalt+W {x}");
}

} // namespace qm::test
