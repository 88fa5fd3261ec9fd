#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QAction;

namespace qm {

class ModelContainer;
class PageWindow;
class RootView;
class SettingsView;
class Sheet;

/// The running application: the store, the windows on it and the commands that belong to no single window.
class QuillmoorApp : public QObject {
    Q_OBJECT

public:
    explicit QuillmoorApp(std::unique_ptr<ModelContainer> container);
    /// Ends the windows that are still open.
    ~QuillmoorApp() override;

    RootView& openMainWindow();
    /// In the order in which they were opened.
    QList<RootView*> mainWindows() const;
    /// Brings the main window that was used last to the front, or opens one when there is none.
    void comeForward();

    /// Each opens its window, or brings it to the front when it is open.
    void openSettings();
    void openAbout();
    void openHelp();
    /// The tab that the settings window shows, and opens on the next time. It is kept while the application runs.
    int settingsTab() const { return m_settingsTab; }
    void setSettingsTab(int index);

private:
    PageWindow* makePageWindow(const QString& identifier, const QString& title, QWidget* page, QSize size);
    void fillMenu(RootView& window);
    void reportUnsavedPreference(const QString& reason);

    std::unique_ptr<ModelContainer> m_container;
    QList<QPointer<RootView>> m_windows;
    QPointer<RootView> m_lastUsedWindow;
    QPointer<Sheet> m_preferenceAlert;
    QPointer<PageWindow> m_settingsWindow;
    QPointer<PageWindow> m_aboutWindow;
    QPointer<PageWindow> m_helpWindow;
    QPointer<SettingsView> m_settingsView;
    int m_settingsTab = 0;
    QAction* m_newWindow;
    QAction* m_settings;
    QAction* m_about;
    QAction* m_help;
    QAction* m_quit;
};

} // namespace qm
