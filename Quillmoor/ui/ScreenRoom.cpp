#include "Quillmoor/ui/ScreenRoom.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace qm {

namespace {

/// About what window managers put around a window: edges and a title bar. It is not known before the window is shown.
constexpr QSize frame(16, 48);

} // namespace

void resizeWithinScreen(QWidget* window, const QWidget* owner, QSize wanted)
{
    const QSize room = (owner ? owner->screen() : window->screen())->availableGeometry().size() - frame;
    // A layout would raise the minimum to what its widgets ask for, whether that fits or not.
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    window->setMinimumSize(window->minimumSizeHint().boundedTo(room));
    window->resize(wanted.boundedTo(room));
}

} // namespace qm
