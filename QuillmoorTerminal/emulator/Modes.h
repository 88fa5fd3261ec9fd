#pragma once

namespace qm {

/// What a program has asked of the keyboard, the mouse and the display.
struct Modes {
    /// The values are the numbers of the modes that choose them.
    enum class MouseTracking { Off, Presses = 9, Clicks = 1000, Drags = 1002, Moves = 1003 };
    enum class MouseEncoding { Bytes, Sgr = 1006, Decimal = 1015 };
    enum class CursorShape { Block, Underline, Bar };

    bool applicationCursorKeys = false;
    bool applicationKeypad = false;
    /// Line feed also returns the carriage, and Return also sends a line feed.
    bool newLine = false;
    bool bracketedPaste = false;
    bool focusReports = false;
    /// On the alternate screen the wheel sends cursor keys.
    bool alternateScroll = true;
    MouseTracking mouseTracking = MouseTracking::Off;
    MouseEncoding mouseEncoding = MouseEncoding::Bytes;

    bool cursorVisible = true;
    bool cursorBlinks = false;
    CursorShape cursorShape = CursorShape::Block;
    bool reverseVideo = false;
    /// The program is in the middle of a picture and asks not to show it yet.
    bool synchronizedUpdate = false;
    bool allowsColumnSwitch = false;
};

} // namespace qm
