#include "Quillmoor/lockviews/CoverView.h"

#include "Quillmoor/lockviews/LockView.h"
#include "Quillmoor/ui/Layout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace qm {
namespace {

/// A window without the system's frame can still be moved by the strip where its title bar is.
constexpr int moveStrip = 40;

} // namespace

CoverView::CoverView(AppLock& lock, QWidget* covered) : QWidget(covered)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    setLayout(vbox(0, {new LockView(lock)}));
    setGeometry(covered->rect());
    covered->installEventFilter(this);
}

bool CoverView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void CoverView::mousePressEvent(QMouseEvent* event)
{
    const bool frameless = window()->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (frameless && event->button() == Qt::LeftButton && event->position().y() < moveStrip && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

} // namespace qm
