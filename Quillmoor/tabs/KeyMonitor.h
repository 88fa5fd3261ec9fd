#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

namespace qm {

class SessionManager;

/// Sees the keys of one main window before its menus and widgets do, and takes those that are for the selected tab.
/// It ends with the window.
class KeyMonitor : public QObject {
public:
    KeyMonitor(SessionManager& sessions, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What the key does; empty when it is to go its usual way.
    std::function<void()> actionFor(const QWidget& receiver, const QKeyEvent& event) const;

    SessionManager& m_sessions;
    QWidget* m_window;
};

} // namespace qm
