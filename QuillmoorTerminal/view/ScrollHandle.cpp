/*
 * Draws a rounded handle from the line counts in its state and turns drags into the number of
 * lines that should lie above. Dragging only emits dragged(); the handle itself moves when
 * setState() brings new counts.
 */
#include "QuillmoorTerminal/view/ScrollHandle.h"

#include <QMouseEvent>
#include <QPainter>

namespace qm {

ScrollHandle::ScrollHandle(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
}

void ScrollHandle::setState(const State& state)
{
    if (std::exchange(m_state, state) != state)
        update();
}

QRectF ScrollHandle::handle() const
{
    constexpr double shortest = 28;
    // At height 400 with 25 lines shown, 60 above and 15 below, the handle is 100 long and starts
    // at 300 * 60 / 75 = 240.
    const double length =
        std::max(1.0 * height() * m_state.linesShown / (m_state.linesShown + hiddenLines()), shortest);
    return {3, (height() - length) * m_state.linesAbove / std::max(hiddenLines(), 1), thickness - 3, length};
}

void ScrollHandle::paintEvent(QPaintEvent*)
{
    if (hiddenLines() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(underMouse() || m_grip ? 0.55 : m_state.linesBelow > 0 ? 0.35 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_state.color);
    painter.drawRoundedRect(handle(), handle().width() / 2, handle().width() / 2);
}

void ScrollHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double offset = event->position().y() - handle().top();
    // A press beside the handle grips it by its middle, so the move below brings it to the
    // pointer.
    m_grip = offset >= 0 && offset <= handle().height() ? offset : handle().height() / 2;
    mouseMoveEvent(event);
}

void ScrollHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (const double travel = height() - handle().height(); m_grip && travel > 0)
        emit dragged(qRound((event->position().y() - *m_grip) / travel * hiddenLines()));
}

void ScrollHandle::mouseReleaseEvent(QMouseEvent*)
{
    m_grip.reset();
    update();
}

} // namespace qm
