/*
 * Puts a terminal view on the screen, waits until its window is active, and turns cell positions
 * into the pixel positions of mouse events. What the view wants to send is gathered from
 * construction on and handed out by takeSent(), which empties the store, so each check sees only
 * what came since the last one.
 */
#pragma once

#include "QuillmoorTerminal/view/TerminalView.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace qm::test {

/// A terminal view in an active window, with the mouse addressed by cells.
class ShownView : public TerminalView {
public:
    ShownView(int columns, int rows)
    {
        connect(this, &TerminalView::bytesToSend, [this](const QByteArray& bytes) { m_sent += bytes; });
        resize(sizeFor(columns, rows));
        show();
        activateWindow();
        setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this, 20'000));
    }

    QByteArray takeSent() { return std::exchange(m_sent, {}); }

    QRect cellRect(int column, int row) const
    {
        // Subtracting the size for no cells cancels any constant part of sizeFor().
        const QSize cell = sizeFor(1, 1) - sizeFor(0, 0);
        return {QPoint(column * cell.width(), row * cell.height()), cell};
    }

    /// In the left half of the cell.
    QPoint pointIn(int column, int row) const { return cellRect(column, row).topLeft() + QPoint(2, 5); }

    void click(int column, int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(this, button, modifiers, pointIn(column, row));
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(this, Qt::LeftButton, modifiers, from);
        // Built by hand because QTest::mouseMove() takes neither modifiers nor a held button.
        QMouseEvent move(QEvent::MouseMove, to, mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(this, &move);
        QTest::mouseRelease(this, Qt::LeftButton, modifiers, to);
    }

    /// Upwards when positive.
    void turnWheel(int notches)
    {
        // One notch is 120 units of angle. The event lies in column 1, row 3, which a mouse report
        // counting from 1 gives as 2;4.
        QWheelEvent event(pointIn(1, 3), {}, {}, {0, 120 * notches}, {}, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(this, &event);
    }

private:
    QByteArray m_sent;
};

} // namespace qm::test
