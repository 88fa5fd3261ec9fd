#pragma once

#include "QuillmoorTerminal/emulator/Input.h"
#include "QuillmoorTerminal/emulator/ScreenText.h"
#include "QuillmoorTerminal/emulator/Selection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace qm {

class TerminalCanvas;

/// What the mouse does in a TerminalView: it selects, scrolls and opens links, unless the program has asked for its
/// reports and Shift is not held.
class TerminalMouse : public QObject {
    Q_OBJECT

public:
    TerminalMouse(QWidget& widget, TerminalCanvas& canvas);

    bool belongsToProgram(Qt::KeyboardModifiers modifiers) const;
    /// Ends the underlining of a link, whose text may have moved.
    void forgetLink();

signals:
    void bytesToSend(const QByteArray& bytes);
    void linkActivated(const QString& address);
    void pasteSelectionRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Gesture { None, Select, Report, OpenLink };

    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);
    void turnWheel(const QWheelEvent& event);

    void beginSelection(const QMouseEvent& event);
    void extendSelection();
    void scrollWhileSelecting();
    void hover(Qt::KeyboardModifiers modifiers);
    void showLink(std::optional<Link> link);
    void report(MouseReport::Action action, MouseReport::Button button, Qt::KeyboardModifiers modifiers);
    Position cellUnderPointer() const;
    Position selectionPoint(Selection::Unit unit) const;

    QWidget& m_widget;
    TerminalCanvas& m_canvas;
    Gesture m_gesture = Gesture::None;
    QPointF m_pointer;
    Position m_reportedCell;
    QPointF m_lastClick;
    QElapsedTimer m_sinceClick;
    int m_clicks = 0;
    QPoint m_wheelRest;
    QTimer m_scrollTimer;
    std::optional<Link> m_link;
};

} // namespace qm
