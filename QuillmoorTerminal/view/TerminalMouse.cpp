/*
 * Filters the widget's mouse events and gives a press its meaning as a gesture: selecting,
 * reporting to the program or opening a link. The gesture is cleared once release() finds no
 * button held; without one, moving marks links and may be reported. Every mouse event first stores
 * its position in m_pointer, from which the helpers find the cell, so that the scroll timer can
 * use them between events. Results leave as signals or as changes to the canvas.
 */
#include "QuillmoorTerminal/view/TerminalMouse.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorTerminal/view/TerminalCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWidget>
#include <QtMath>

namespace qm {
namespace {

using Action = MouseReport::Action;
using Button = MouseReport::Button;

constexpr int wheelNotch = 120;

// Of several held buttons, left wins over middle and middle over right.
Button firstButtonOf(Qt::MouseButtons buttons)
{
    return buttons & Qt::LeftButton     ? Button::Left
           : buttons & Qt::MiddleButton ? Button::Middle
           : buttons & Qt::RightButton  ? Button::Right
                                        : Button::None;
}

/// The whole steps in what a wheel or a touchpad has gathered; the rest stays.
int takeSteps(int& gathered, int step)
{
    // Division and remainder both round toward zero, so the directions behave alike: with step
    // 120, 250 gives 2 and leaves 10, and -130 gives -1 and leaves -10.
    return std::exchange(gathered, gathered % step) / step;
}

} // namespace

TerminalMouse::TerminalMouse(QWidget& widget, TerminalCanvas& canvas) : m_widget(widget), m_canvas(canvas)
{
    // Without tracking, moves would arrive only while a button is held, and links could not be
    // marked on hovering.
    m_widget.setMouseTracking(true);
    m_widget.setCursor(Qt::IBeamCursor);
    m_widget.installEventFilter(this);
    m_scrollTimer.setInterval(40);
    m_scrollTimer.callOnTimeout(this, &TerminalMouse::scrollWhileSelecting);
}

bool TerminalMouse::belongsToProgram(Qt::KeyboardModifiers modifiers) const
{
    // While the view is scrolled back, its rows are not the ones the program would take them for,
    // so the mouse stays with the view.
    return m_canvas.emulator.modes().mouseTracking != Modes::MouseTracking::Off &&
           !modifiers.testFlag(Qt::ShiftModifier) && m_canvas.viewport.linesBelow() == 0;
}

void TerminalMouse::forgetLink()
{
    // release() still needs the link that was pressed.
    if (m_gesture != Gesture::OpenLink)
        showLink(std::nullopt);
}

bool TerminalMouse::eventFilter(QObject*, QEvent* event)
{
    if (event->isSinglePointEvent())
        m_pointer = static_cast<QSinglePointEvent*>(event)->position();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a double click as this event instead of a press;
    // beginSelection() does its own counting.
    case QEvent::MouseButtonDblClick: press(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseMove: move(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: release(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::Wheel: turnWheel(*static_cast<QWheelEvent*>(event)); break;
    case QEvent::Leave: forgetLink(); return false;
    default: return false;
    }
    event->accept();
    return true;
}

void TerminalMouse::press(const QMouseEvent& event)
{
    const bool isLeft = event.button() == Qt::LeftButton;
    // A second button must not disturb a selection that is being dragged.
    if (firstButtonOf(event.button()) == Button::None || (m_gesture == Gesture::Select && !isLeft))
        return;
    // Refreshes m_link for the cell under this press. Ctrl on a link is tested first and so wins
    // even over a program that tracks the mouse.
    hover(event.modifiers());
    if (isLeft && m_link && event.modifiers().testFlag(Qt::ControlModifier)) {
        m_gesture = Gesture::OpenLink;
    } else if (belongsToProgram(event.modifiers())) {
        m_gesture = Gesture::Report;
        m_canvas.selection.reset();
        report(Action::Press, firstButtonOf(event.button()), event.modifiers());
    } else if (isLeft) {
        m_gesture = Gesture::Select;
        beginSelection(event);
    } else if (event.button() == Qt::MiddleButton) {
        emit pasteSelectionRequested();
    }
    m_canvas.isSelecting = m_gesture == Gesture::Select;
    m_canvas.changed();
}

void TerminalMouse::move(const QMouseEvent& event)
{
    if (m_gesture == Gesture::Select) {
        extendSelection();
        // The timer keeps scrolling while the pointer rests outside the widget. If the pointer is
        // within its height, the first tick stops the timer.
        if (!m_scrollTimer.isActive())
            m_scrollTimer.start();
        return;
    }
    if (m_gesture == Gesture::None)
        hover(event.modifiers());
    const bool isReported =
        m_gesture == Gesture::Report || (m_gesture == Gesture::None && belongsToProgram(event.modifiers()));
    // Movement within one cell is not reported again.
    if (isReported && cellUnderPointer() != m_reportedCell)
        report(Action::Move, firstButtonOf(event.buttons()), event.modifiers());
}

void TerminalMouse::release(const QMouseEvent& event)
{
    if (m_gesture == Gesture::Report && firstButtonOf(event.button()) != Button::None)
        report(Action::Release, firstButtonOf(event.button()), event.modifiers());
    // buttons() holds those still pressed, so the gesture ends with the last of them.
    if (event.buttons())
        return;
    m_canvas.isSelecting = false;
    m_scrollTimer.stop();
    const Gesture gesture = std::exchange(m_gesture, Gesture::None);
    // Releasing away from the link cancels the opening.
    if (gesture == Gesture::OpenLink && m_link && m_link->range.contains(cellUnderPointer())) {
        // The copy keeps the address alive even if a receiver causes m_link to be replaced.
        emit linkActivated(QString(m_link->address));
    } else if (gesture == Gesture::Select && m_canvas.selection) {
        // An empty selection leaves the clipboard's selection as it was.
        if (const QString text = m_canvas.selection->text(); !text.isEmpty())
            QApplication::clipboard()->setText(text, QClipboard::Selection);
    }
}

void TerminalMouse::turnWheel(const QWheelEvent& event)
{
    // Touchpads send small deltas, which add up here until they make a whole step.
    m_wheelRest += event.angleDelta();
    if (belongsToProgram(event.modifiers())) {
        const auto send = [&](int notches, Button forwards, Button backwards) {
            for (int count = std::abs(notches); count > 0; --count)
                report(Action::Press, notches > 0 ? forwards : backwards, event.modifiers());
        };
        send(takeSteps(m_wheelRest.ry(), wheelNotch), Button::WheelUp, Button::WheelDown);
        send(takeSteps(m_wheelRest.rx(), wheelNotch), Button::WheelLeft, Button::WheelRight);
        return;
    }
    // Sideways movement is dropped, or it would surface later as a report once the program takes
    // the mouse.
    m_wheelRest.setX(0);
    // At 3 lines per notch a step is 40, so a delta of 120 gives 3 lines. The clamp keeps the step
    // between 4 and 120, never 0.
    const int lines = takeSteps(m_wheelRest.ry(), wheelNotch / std::clamp(QApplication::wheelScrollLines(), 1, 30));
    const Modes& modes = m_canvas.emulator.modes();
    // In this mode the program scrolls instead of the view: 3 lines up become three presses of the
    // Up key.
    if (lines && m_canvas.emulator.screen().isAlternate() && modes.alternateScroll)
        emit bytesToSend(encodeKey({lines > 0 ? Qt::Key_Up : Qt::Key_Down}, modes).repeated(std::abs(lines)));
    m_canvas.viewport.scrollBy(-lines);
    // The text has moved beneath a resting pointer, so the link goes and a selection in progress
    // is extended to the new cell.
    forgetLink();
    if (m_gesture == Gesture::Select)
        extendSelection();
    m_canvas.changed();
}

void TerminalMouse::beginSelection(const QMouseEvent& event)
{
    using enum Selection::Unit;
    const bool isRepeated = m_sinceClick.isValid() && !m_sinceClick.hasExpired(QApplication::doubleClickInterval()) &&
                            (m_pointer - m_lastClick).manhattanLength() < QApplication::startDragDistance();
    // Quick clicks in one place count 1, 2, 3 and then 1 again, for character, word, line and
    // character.
    m_clicks = isRepeated ? m_clicks % 3 + 1 : 1;
    m_lastClick = m_pointer;
    m_sinceClick.start();

    // Where Shift is what takes the mouse from the program, it cannot also mean "extend".
    if (m_clicks == 1 && m_canvas.selection && event.modifiers().testFlag(Qt::ShiftModifier) && !belongsToProgram({}))
        return extendSelection();
    const bool isBlock = event.modifiers().testFlag(Qt::ControlModifier) || event.modifiers().testFlag(Qt::AltModifier);
    const Selection::Unit unit = m_clicks == 3 ? Line : m_clicks == 2 ? Word : isBlock ? Block : Character;
    m_canvas.selection.emplace(m_canvas.emulator.screen(), selectionPoint(unit), unit);
}

void TerminalMouse::extendSelection()
{
    if (m_canvas.selection)
        m_canvas.selection->extendTo(selectionPoint(m_canvas.selection->unit()));
    m_canvas.changed();
}

void TerminalMouse::scrollWhileSelecting()
{
    const double beyond = m_pointer.y() - std::clamp<double>(m_pointer.y(), 0, m_widget.height());
    if (beyond == 0 || !m_widget.isVisible())
        return m_scrollTimer.stop();
    // One line at least, and more the farther out the pointer is: with cells 20 high, 50 below the
    // edge gives 3 lines a tick and 5 above gives -1.
    m_canvas.viewport.scrollBy(int(beyond / m_canvas.cellSize().height()) + (beyond < 0 ? -1 : 1));
    extendSelection();
}

void TerminalMouse::hover(Qt::KeyboardModifiers modifiers)
{
    showLink(linkAt(m_canvas.emulator.screen(), cellUnderPointer()));
    const Qt::CursorShape shape = m_link && modifiers.testFlag(Qt::ControlModifier) ? Qt::PointingHandCursor
                                  : belongsToProgram(modifiers)                     ? Qt::ArrowCursor
                                                                                    : Qt::IBeamCursor;
    if (m_widget.cursor().shape() != shape)
        m_widget.setCursor(shape);
}

void TerminalMouse::showLink(std::optional<Link> link)
{
    // Moves within the same link end here and request no frame.
    if (link == m_link)
        return;
    m_link = std::move(link);
    m_canvas.hoveredLink = m_link ? m_link->range : CellRange();
    m_canvas.changed();
    // The text of a marked link need not be its address, so the address is shown before it can be opened.
    const QString hint = m_link ? Tr::tr("Strg+Klick öffnet %1").arg(m_link->address.left(200)) : QString();
    // The tooltip is rich text, so the address is escaped to be shown literally, and its white
    // space is preserved.
    m_widget.setToolTip(m_link ? "<p style='white-space:pre'>" + hint.toHtmlEscaped() + "</p>" : QString());
}

void TerminalMouse::report(Action action, Button button, Qt::KeyboardModifiers modifiers)
{
    m_reportedCell = cellUnderPointer();
    // Reports count rows from the top of the view, not by line number.
    const int row = int(m_reportedCell.line - m_canvas.viewport.top());
    const QByteArray bytes =
        encodeMouse({action, button, modifiers, m_reportedCell.column, row}, m_canvas.emulator.modes());
    if (!bytes.isEmpty())
        emit bytesToSend(bytes);
}

Position TerminalMouse::cellUnderPointer() const
{
    const Screen& screen = m_canvas.emulator.screen();
    const QSizeF cell = m_canvas.cellSize();
    // Positions outside count as the nearest cell, so a drag may leave the widget.
    return {m_canvas.viewport.top() + std::clamp(qFloor(m_pointer.y() / cell.height()), 0, screen.rows() - 1),
            std::clamp(qFloor(m_pointer.x() / cell.width()), 0, screen.columns() - 1)};
}

Position TerminalMouse::selectionPoint(Selection::Unit unit) const
{
    Position point = cellUnderPointer();
    if (unit == Selection::Unit::Word || unit == Selection::Unit::Line)
        return point;
    // The nearest edge between two characters.
    const Screen& screen = m_canvas.emulator.screen();
    // With cells 10 wide, x 26 is 2.6 and rounds to edge 3, behind column 2. The edge after the
    // last column is allowed too.
    const double exact = m_pointer.x() / m_canvas.cellSize().width();
    point.column = std::clamp(qRound(exact), 0, screen.columns());
    // An edge in front of a wide character's tail would cut it in half. For one in columns 4 and
    // 5, 4.7 rounds to 5 and moves to 4, while 5.2 moves to 6.
    if (screen.grid().line(point.line).at(point.column).part == Cell::WideTail)
        point.column += exact < point.column ? -1 : 1;
    return point;
}

} // namespace qm
