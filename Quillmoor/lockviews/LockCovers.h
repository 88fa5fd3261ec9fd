#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace qm {

class AppLock;
class CoverView;

/// While the application is locked, covers every window and sheet with the locked screen, as soon as it appears, and
/// takes every key, shortcut, paste and drop, except the quit shortcut and the password prompt's own. Return and Enter
/// ask for the password.
class LockCovers : public QObject {
public:
    /// On the shared lock.
    static LockCovers& shared();

    explicit LockCovers(AppLock& lock, QObject* parent = nullptr);

    /// Every main window calls this when it is shown; only the first call does anything.
    void start();

    /// The covered windows; none while unlocked.
    QList<QWidget*> coveredWindows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(bool locked);
    void cover(QWidget* window);
    /// Puts this filter in front of those that were installed after it.
    void filterFirst();
    bool isPromptInput(QObject* receiver) const;

    AppLock& m_lock;
    bool m_started = false;
    QHash<QWidget*, QPointer<CoverView>> m_covers;
};

} // namespace qm
