#pragma once

#include "QuillmoorTerminal/emulator/Modes.h"

#include <QByteArray>
#include <QString>

// What the user does, as the bytes that a program expects. Each function gives nothing when there is nothing to send.

namespace qm {

struct KeyPress {
    /// A Qt::Key.
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    /// The keypad then sends what is printed on it, whatever the program has asked for.
    bool numLock = false;
};

struct MouseReport {
    enum class Action { Press, Release, Move };
    /// The values are those on the wire.
    enum class Button { Left, Middle, Right, None, WheelUp = 64, WheelDown, WheelLeft, WheelRight };

    Action action = Action::Press;
    Button button = Button::None;
    Qt::KeyboardModifiers modifiers;
    int column = 0;
    int row = 0;
};

QByteArray encodeKey(const KeyPress& press, const Modes& modes);
QByteArray encodeMouse(const MouseReport& report, const Modes& modes);
QByteArray encodeFocus(bool hasFocus, const Modes& modes);
/// Without control characters other than tabs and line ends, so that the text cannot end the paste or act as keys.
QByteArray encodePaste(QString text, const Modes& modes);

} // namespace qm
