/*
 * Works an X display through its own Xlib connection: key events go in by the XTEST extension, and
 * pixels come back by XGetImage. The constructor makes sure of connection and extension, so the
 * other methods don't ask again.
 */
#include "bench/XScreen.h"

#include "QuillmoorPlatform/base/Error.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qm::bench {

XScreen::XScreen() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw Error("no X server");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        // The destructor does not run when the constructor throws, so the connection must be
        // closed here.
        XCloseDisplay(m_display);
        throw Error("the X server has no XTEST extension");
    }
}

XScreen::~XScreen()
{
    XCloseDisplay(m_display);
}

void XScreen::type(char key)
{
    // Key symbols of a to z are consecutive: 'c' gives XK_a + 2, which is XK_c.
    const KeySym symbol = key == '\b' ? XK_BackSpace : XK_a + (key - 'a');
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        throw Error(QString("the keyboard has no key for '%1'").arg(key));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
}

QByteArray XScreen::grab(const QRect& area)
{
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), area.width(), area.height(),
                              AllPlanes, ZPixmap);
    if (!image)
        throw Error("the screen cannot be read");
    // Copies the rows with their padding, since XDestroyImage frees the image's data.
    QByteArray pixels(image->data, qsizetype(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

} // namespace qm::bench
