/*
 * Owns the store, the shared commands and the list of open windows. The commands are made once in
 * the constructor and then put into the menu of each main window and onto each page window. Main
 * windows may exist several times and delete themselves, so they are held through guarded pointers
 * that turn null by themselves. The settings, about and help windows exist at most once in use:
 * opening one again brings it to the front, or builds it anew if it was hidden or deleted.
 */
#include "Quillmoor/app/QuillmoorApp.h"

#include "Quillmoor/app/HostsHomeView.h"
#include "Quillmoor/app/RootView.h"
#include "Quillmoor/help/AboutView.h"
#include "Quillmoor/help/HelpView.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/settingswindow/SettingsView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/terminal/TerminalCommands.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/PageWindow.h"
#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QApplication>
#include <QWindow>

namespace qm {

namespace {

/// One action serves the menus of all windows; with one for each, its keys would be ambiguous.
QAction* makeCommand(QObject* owner, const QString& title, Shortcut shortcut, std::function<void()> action)
{
    QAction* command = makeAction(owner, title, shortcut, std::move(action));
    command->setShortcutContext(Qt::ApplicationShortcut);
    // Holding down the keys triggers the command once, not a row of new windows.
    command->setAutoRepeat(false);
    return command;
}

} // namespace

QuillmoorApp::QuillmoorApp(std::unique_ptr<ModelContainer> container)
    : m_container(std::move(container)),
      m_newWindow(makeCommand(this, Tr::tr("Neues Fenster"), Shortcut::NewWindow, [this] { openMainWindow(); })),
      m_settings(makeCommand(this, Tr::tr("Einstellungen …"), Shortcut::Settings, [this] { openSettings(); })),
      m_about(new QAction(Tr::tr("Über Quillmoor"), this)),
      m_help(makeCommand(this, Tr::tr("Quillmoor-Hilfe"), Shortcut::Help, [this] { openHelp(); })),
      m_quit(makeCommand(this, Tr::tr("Quillmoor beenden"), Shortcut::Quit, [] { QCoreApplication::exit(); }))
{
    // When a settings or help window, or none of ours, becomes active, the cast gives null and the
    // last main window stays remembered for comeForward.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (auto* window = qobject_cast<RootView*>(QApplication::activeWindow()))
            m_lastUsedWindow = window;
    });
    connect(&Preferences::standard(), &Preferences::writeFailed, this,
            [this](const QString&, const QString& reason) { reportUnsavedPreference(reason); });
    connect(m_about, &QAction::triggered, this, &QuillmoorApp::openAbout);
    // No window opens behind the covers.
    connect(&AppLock::shared(), &AppLock::lockedChanged, m_newWindow,
            [this](bool isLocked) { m_newWindow->setEnabled(!isLocked); });
    // The signal reports changes only, so the state at the start has to be read here.
    m_newWindow->setEnabled(!AppLock::shared().isLocked());
}

QuillmoorApp::~QuillmoorApp()
{
    // The windows work on the context of the container, so they must go before the members do. A
    // window that was closed earlier has left a null pointer, which delete ignores.
    for (const auto& window : std::as_const(m_windows))
        delete window;
    delete m_settingsWindow;
    delete m_aboutWindow;
    delete m_helpWindow;
}

RootView& QuillmoorApp::openMainWindow()
{
    auto* window = new RootView(m_container->mainContext());
    fillMenu(*window);
    connect(&window->home(), &HostsHomeView::helpRequested, this, &QuillmoorApp::openHelp);
    // Drops the entries of windows that have deleted themselves since the last opening; the order
    // of the others stays.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->show();
    return *window;
}

QList<RootView*> QuillmoorApp::mainWindows() const
{
    QList<RootView*> windows;
    for (const auto& window : m_windows) {
        // A closed window is hidden at once but deleted a little later, and in between it must not
        // count as open.
        if (window && window->isVisible())
            windows.append(window);
    }
    return windows;
}

void QuillmoorApp::comeForward()
{
    // With windows A, B and C open and B used last, B comes forward. Once B is closed, it is no
    // longer in the list and C, the one opened last, takes its place.
    const QList<RootView*> windows = mainWindows();
    if (windows.isEmpty())
        openMainWindow();
    else
        bringForward(windows.contains(m_lastUsedWindow) ? m_lastUsedWindow.data() : windows.last());
}

void QuillmoorApp::openSettings()
{
    // A hidden window counts as closed even while the object still exists. An open one keeps its
    // page and what was entered there.
    if (!m_settingsWindow || m_settingsWindow->isHidden()) {
        m_settingsView = new SettingsView(m_container->mainContext());
        m_settingsView->showTab(m_settingsTab);
        // Connected after showTab, so that restoring the tab is not taken for a choice of the
        // user.
        connect(m_settingsView, &SettingsView::tabChosen, this, [this](int index) { m_settingsTab = index; });
        m_settingsWindow = makePageWindow("settings", m_settingsView->windowTitle(), m_settingsView, {680, 760});
        m_settingsWindow->freezeSize();
    }
    bringForward(m_settingsWindow);
}

void QuillmoorApp::openAbout()
{
    if (!m_aboutWindow || m_aboutWindow->isHidden()) {
        m_aboutWindow = makePageWindow("about", Tr::tr("Über Quillmoor"), new AboutView, {480, 660});
        m_aboutWindow->freezeSize();
    }
    bringForward(m_aboutWindow);
}

void QuillmoorApp::openHelp()
{
    if (!m_helpWindow || m_helpWindow->isHidden()) {
        m_helpWindow = makePageWindow("help", Tr::tr("Quillmoor-Hilfe"), new HelpView, {640, 640});
        // The page itself gets at least 520 in height; the title bar comes on top of that.
        m_helpWindow->setMinimumSize(560, 520 + FramelessWindow::titleBarHeight);
    }
    bringForward(m_helpWindow);
}

void QuillmoorApp::setSettingsTab(int index)
{
    m_settingsTab = index;
    // There is no view before the first opening or after its deletion; the stored index then waits
    // for openSettings.
    if (m_settingsView)
        m_settingsView->showTab(index);
}

PageWindow* QuillmoorApp::makePageWindow(const QString& identifier, const QString& title, QWidget* page, QSize size)
{
    auto* window = identify(new PageWindow(title, page, size), identifier);
    // It may outlast the main windows, through whose menus these keys work otherwise.
    window->addActions({m_newWindow, m_settings, m_help, m_quit});
    return window;
}

// The commands are the same objects in each menu, while the font and session items are made for
// the sessions of this window.
void QuillmoorApp::fillMenu(RootView& window)
{
    Menu& menu = window.menu();
    menu.addAction(m_newWindow);
    menu.addSeparator();
    TerminalCommands::addFontItems(*menu.addSubmenu(Tr::tr("Darstellung")), window.sessions());
    TerminalCommands::addSessionItems(*menu.addSubmenu(Tr::tr("Sitzung")), window.sessions());
    menu.addSeparator();
    menu.addAction(m_settings);
    menu.addAction(m_help);
    menu.addAction(m_about);
    menu.addSeparator();
    menu.addAction(m_quit);
}

void QuillmoorApp::reportUnsavedPreference(const QString& reason)
{
    // A write can fail while no window is active; the first open main window then carries the
    // alert, and with none open nothing is shown.
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow() : mainWindows().value(0);
    // While one alert exists, further failures add none. The guarded pointer turns null when the
    // alert is deleted, which lets the next failure show again.
    if (window && !m_preferenceAlert)
        m_preferenceAlert = showAlert(window, Tr::tr("Einstellung nicht gesichert"), reason);
}

} // namespace qm
