#pragma once

#include <QWidget>

class QBoxLayout;
class QButtonGroup;

namespace qm {

class SessionManager;

enum class SidebarSection { hosts, keys, knownHosts };

/// What a main window shows while no tab is selected: the sidebar and the screen of its chosen section.
class HostsHomeView : public QWidget {
    Q_OBJECT

public:
    explicit HostsHomeView(SessionManager& sessions);

    SidebarSection section() const;
    void setSection(SidebarSection section);

signals:
    void helpRequested();

private:
    QWidget* makeSidebar();
    QWidget* makeScreen(SidebarSection section);
    void showScreen();

    SessionManager& m_sessions;
    QButtonGroup* m_rows;
    QBoxLayout* m_screen;
};

} // namespace qm
