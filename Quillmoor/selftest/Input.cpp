#include "Quillmoor/selftest/Input.h"

#include "Quillmoor/selftest/Waiting.h"
#include "Quillmoor/ui/Sheet.h"

#include <QApplication>
#include <QWindow>

// Qt GUI exports these two for the inline functions of Qt Test, which the program is not to depend on.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers modifiers, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool isRepeat, ushort count);

namespace qm::selftest::Input {

namespace {

/// The mouse events from a first press to a last release.
class Gesture {
public:
    Gesture(const QWidget* window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
        : m_window(window->windowHandle()),
          m_button(button),
          m_modifiers(modifiers)
    {
        // Qt tells a double click by the timestamps alone, so the machine's load can neither make nor break one.
        s_clock += 2 * QApplication::doubleClickInterval();
    }

    void press(QPoint point) { post(QEvent::MouseButtonPress, point, m_held = m_button, m_button); }
    void move(QPoint point) { post(QEvent::MouseMove, point, m_held, Qt::NoButton); }
    void release(QPoint point) { post(QEvent::MouseButtonRelease, point, m_held = Qt::NoButton, m_button); }

    QCoro::Task<bool> handled() const
    {
        return waitUntil([this] { return *m_pending == 0; });
    }

private:
    /// Queued, because the move that starts a drag does not return before the drop.
    void post(QEvent::Type type, QPoint point, Qt::MouseButtons held, Qt::MouseButton changed)
    {
        ++*m_pending;
        const auto deliver = [=, window = m_window, modifiers = m_modifiers, pending = m_pending, time = ++s_clock] {
            if (window)
                qt_handleMouseEvent(window, point, window->mapToGlobal(point), held, changed, type, modifiers, time);
            --*pending;
        };
        QMetaObject::invokeMethod(qApp, deliver, Qt::QueuedConnection);
    }

    static inline int s_clock = 0;

    const QPointer<QWindow> m_window;
    const Qt::MouseButton m_button;
    const Qt::KeyboardModifiers m_modifiers;
    Qt::MouseButtons m_held;
    const std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

QString textOf(QKeyCombination keys)
{
    if (keys.keyboardModifiers() & Qt::ControlModifier)
        return {};
    switch (keys.key()) {
    case Qt::Key_Return: return "\r";
    case Qt::Key_Tab: return "\t";
    case Qt::Key_Backspace: return "\b";
    case Qt::Key_Escape: return "\x1b";
    default: break;
    }
    if (keys.key() > Qt::Key_ydiaeresis)
        return {};
    const QChar character(keys.key());
    return keys.keyboardModifiers() & Qt::ShiftModifier ? character : character.toLower();
}

void stroke(const QWidget* window, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const QPointer handle = window->windowHandle();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (handle)
            qt_handleKeyEvent(handle, type, key, modifiers, text, false, 1);
    }
}

} // namespace

QCoro::Task<> click(QWidget* window, QPoint point, Qt::MouseButton button, int count)
{
    Gesture mouse(window, button, Qt::NoModifier);
    mouse.move(point);
    for (int done = 0; done < count; ++done) {
        mouse.press(point);
        mouse.release(point);
    }
    co_await mouse.handled();
}

QCoro::Task<> drag(QWidget* window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    constexpr int steps = 20;
    Gesture mouse(window, Qt::LeftButton, modifiers);
    mouse.move(from);
    mouse.press(from);
    for (int step = 1; step <= steps; ++step) {
        mouse.move(from + (to - from) * step / steps);
        co_await delay(30ms);
    }
    mouse.release(to);
    co_await mouse.handled();
}

QWidget* keyWindow()
{
    if (QWidget* menu = QApplication::activePopupWidget())
        return menu;
    QWidget* window = QApplication::activeWindow();
    return window && window->isVisible() && !attachedSheet(window) ? window : nullptr;
}

void press(QWidget* window, QKeyCombination keys)
{
    stroke(window, keys.key(), keys.keyboardModifiers(), textOf(keys));
}

void type(QWidget* window, const QString& character)
{
    stroke(window, int(QChar::toUpper(char32_t(character.toUcs4().value(0)))), Qt::NoModifier, character);
}

} // namespace qm::selftest::Input
