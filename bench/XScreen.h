#pragma once

#include <QByteArray>
#include <QRect>

struct _XDisplay;

namespace qm::bench {

/// The X server as a user meets it, over a connection of its own: keys pressed on its keyboard, and the pixels that
/// its screen shows. One thread at a time may use it.
class XScreen {
public:
    /// Throws when the server cannot be reached or cannot press keys for us.
    XScreen();
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    /// Presses and releases the key that types the letter, or Backspace for '\b'. It goes to the focused window, as a
    /// key of the keyboard does.
    void type(char key);
    /// The pixels of a part of the screen, in the server's coordinates, as they are at this moment.
    QByteArray grab(const QRect& area);

private:
    _XDisplay* m_display;
};

} // namespace qm::bench
