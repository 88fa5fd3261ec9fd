#include "Quillmoor/lockviews/LockCovers.h"

#include "Quillmoor/lock/AccountPrompt.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/lockviews/CoverView.h"
#include "Quillmoor/ui/FramelessWindow.h"
#include "Quillmoor/ui/Shortcuts.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <QWindow>

namespace qm {
namespace {

/// Titled windows and sheets; menus, tooltips and file dialogs stay as they are.
bool isCoverable(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: break;
    default: return false;
    }
    return !qobject_cast<const QFileDialog*>(window) && !qobject_cast<const AccountPrompt*>(window);
}

bool isQuit(const QKeyCombination keys)
{
    return shortcutSequences(Shortcut::Quit).contains(QKeySequence(keys));
}

/// Where the cover goes: a window without the system's frame keeps its own three buttons and edges above it.
QWidget* coveredPart(QWidget* window)
{
    if (auto* frameless = qobject_cast<FramelessWindow*>(window))
        return frameless->content();
    return window;
}

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
}

} // namespace

LockCovers& LockCovers::shared()
{
    static auto* covers = new LockCovers(AppLock::shared(), qApp);
    return *covers;
}

LockCovers::LockCovers(AppLock& lock, QObject* parent) : QObject(parent), m_lock(lock) {}

void LockCovers::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_lock, &AppLock::lockedChanged, this, &LockCovers::apply);
    qApp->installEventFilter(this);
    apply(m_lock.isLocked());
}

QList<QWidget*> LockCovers::coveredWindows() const
{
    QList<QWidget*> windows;
    for (auto cover = m_covers.begin(); cover != m_covers.end(); ++cover) {
        if (*cover)
            windows.append(cover.key());
    }
    return windows;
}

void LockCovers::apply(bool locked)
{
    if (!locked) {
        for (const QPointer<CoverView>& cover : std::as_const(m_covers))
            delete cover.data();
        m_covers.clear();
        return;
    }
    filterFirst();
    closePopups();
    for (QWidget* window : QApplication::topLevelWidgets())
        cover(window);
}

void LockCovers::cover(QWidget* window)
{
    if (!window->isVisible() || !isCoverable(window))
        return;
    QWidget* part = coveredPart(window);
    const QPointer<CoverView> existing = m_covers.value(window);
    if (existing && existing->parentWidget() == part) {
        if (part->children().constLast() != existing)
            existing->raise();
        return;
    }
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
    auto* fresh = new CoverView(m_lock, part);
    m_covers.insert(window, fresh);
    fresh->show();
    fresh->raise();
    fresh->setFocus();
}

void LockCovers::filterFirst()
{
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

bool LockCovers::isPromptInput(QObject* receiver) const
{
    // Input reaches a window before the widget with the focus in it.
    const QWidget* window = nullptr;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        window = widget->window();
    else if (const auto* platformWindow = qobject_cast<const QWindow*>(receiver))
        window = QWidget::find(platformWindow->winId());
    return qobject_cast<const AccountPrompt*>(window);
}

bool LockCovers::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_lock.isLocked())
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::ChildAdded:
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (widget->isWindow() || widget == coveredPart(widget->window()))) {
            const QPointer<QWidget> window(widget->window());
            QTimer::singleShot(0, this, [this, window] {
                if (window && m_lock.isLocked()) {
                    filterFirst();
                    cover(window);
                }
            });
        }
        return false;
    case QEvent::KeyPress: {
        if (isPromptInput(watched))
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (isQuit(key.keyCombination()))
            return false;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            m_lock.promptUnlock();
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: return !isPromptInput(watched);
    case QEvent::Shortcut: return !isQuit(static_cast<const QShortcutEvent&>(*event).key()[0]);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

} // namespace qm
