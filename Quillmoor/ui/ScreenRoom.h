#pragma once

#include <QSize>

class QWidget;

namespace qm {

/// Gives a window that the window manager frames the wanted size, or less where the screen of its owner has less room
/// for it and its frame, as it has at a large scale. It never asks for more than that room, not even as its minimum.
void resizeWithinScreen(QWidget* window, const QWidget* owner, QSize wanted);

} // namespace qm
