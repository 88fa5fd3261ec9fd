#pragma once

#include "Quillmoor/tabs/KeyMonitor.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/ui/FramelessWindow.h"

class QStackedLayout;

namespace qm {

class HostsHomeView;
class Menu;

/// A main window: the tab strip over the home view or the selected tab. It deletes itself when it is closed.
class RootView : public FramelessWindow {
    Q_OBJECT

public:
    explicit RootView(ModelContext& context);
    ~RootView() override;

    SessionManager& sessions() { return m_sessions; }
    HostsHomeView& home() const { return *m_home; }
    /// What hangs on the button at the end of the tab strip. The keys of its items work in the whole window.
    Menu& menu() const { return *m_menu; }

protected:
    void closeEvent(QCloseEvent*) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeTitleBar();
    void showSelection();
    void applyOpacity();
    void applyLock();

    SessionManager m_sessions;
    KeyMonitor m_keyMonitor{m_sessions, this};
    Menu* m_menu;
    QWidget* m_titleBar;
    HostsHomeView* m_home;
    QStackedLayout* m_pages;
};

} // namespace qm
