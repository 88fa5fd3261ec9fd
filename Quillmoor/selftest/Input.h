#pragma once

#include <QCoroTask>
#include <QKeyCombination>
#include <QPoint>

class QWidget;

/// Input that enters Qt where that of the window system does. It meets the same modality, grabs, shortcuts, event
/// filters and drag machinery as a user's. Points are in the coordinates of the window.
namespace qm::selftest::Input {

/// These two end when the application has handled their last event.
QCoro::Task<> click(QWidget* window, QPoint point, Qt::MouseButton button = Qt::LeftButton, int count = 1);
QCoro::Task<> drag(QWidget* window, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});

/// The open menu or else the active window; null while the focus is on its way to a sheet or back.
QWidget* keyWindow();

/// Presses and releases a key.
void press(QWidget* window, QKeyCombination keys);
void type(QWidget* window, const QString& character);

} // namespace qm::selftest::Input
