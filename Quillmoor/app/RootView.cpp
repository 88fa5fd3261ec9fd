/*
 * Puts the title bar over a stack of pages: the home view and the views of the tabs. The session
 * manager decides what is selected, and showSelection follows its signal. While the app is locked,
 * both title bar and stack are hidden. Sessions end when the window closes, and again in the
 * destructor for a window that is deleted without closing.
 */
#include "Quillmoor/app/RootView.h"

#include "Quillmoor/app/HostsHomeView.h"
#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/lockviews/LockCovers.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/tabs/TabStrip.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QScreen>
#include <QStackedLayout>

namespace qm {

// Members are set up in the order of their declaration: the title bar connects to the menu, and
// the title bar and the home view take the sessions, so those must exist first.
RootView::RootView(ModelContext& context)
    : m_sessions(context),
      m_menu(new Menu(this)),
      m_titleBar(makeTitleBar()),
      m_home(new HostsHomeView(m_sessions)),
      m_pages(new QStackedLayout)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Quillmoor");
    setMinimumSize(760, 460);
    resize(QSize(1100, 700).boundedTo(screen()->availableSize()));
    // The menu is usually closed; through its action on the window the keys of its items work all
    // the same.
    addAction(m_menu->menuAction());

    QWidget* divider = identify(new Divider, "tabstrip.divider");
    setBackground(divider, Palette::bar);
    setContent(boxed(vbox(0, {m_titleBar, divider, stretched(boxed(m_pages))})));
    m_pages->addWidget(m_home);

    connect(&m_sessions, &SessionManager::selectionChanged, this, &RootView::showSelection);
    settings::windowOpacity.observe(this, [this] { applyOpacity(); });
    applyOpacity();
    connect(&AppLock::shared(), &AppLock::lockedChanged, this, &RootView::applyLock);
    applyLock();
    m_home->setFocus();
}

void RootView::showEvent(QShowEvent* event)
{
    FramelessWindow::showEvent(event);
    LockCovers::shared().start();
}

RootView::~RootView()
{
    // Ending the sessions may change the selection, and showSelection must not run in a window
    // that is half gone.
    m_sessions.disconnect(this);
    m_sessions.teardownAll();
    // These refer to the sessions, which end before the children of a widget would.
    delete m_titleBar;
    delete m_home;
    delete m_menu;
}

QWidget* RootView::makeTitleBar()
{
    auto* button = identify(new IconButton("line.3.horizontal", Tr::tr("Menü")), "window.menu");
    button->setSizes(16, 28);
    connect(button, &QAbstractButton::clicked, m_menu,
            [this, button] { m_menu->popup(m_menu->positionBelow(button)); });

    auto* strip = new TabStrip(m_sessions, [this] { FileBrowserSession::open(m_sessions); });
    QWidget* bar = boxed(hbox(0, {stretched(strip), button, Space{8}}));
    bar->setFixedHeight(titleBarHeight);
    setBackground(bar, Palette::bar);
    return bar;
}

void RootView::showSelection()
{
    Tab* tab = m_sessions.activeTab();
    QWidget* page = tab ? tab->view() : m_home;
    // A tab's view joins the stack when it is first selected; later selections find it there.
    if (m_pages->indexOf(page) < 0)
        m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    // A tab takes the focus in any case. The home view takes it only when it is not already
    // inside, so a focused sidebar row keeps it.
    if (tab || !page->isAncestorOf(focusWidget()))
        page->setFocus();
}

void RootView::applyLock()
{
    // What the tabs show stays hidden, even where a cover is late or was removed.
    const bool locked = AppLock::shared().isLocked();
    m_titleBar->setVisible(!locked);
    // Hides the box around the stack and not the page, so the current page is still the same after
    // unlocking.
    m_pages->parentWidget()->setVisible(!locked);
    if (!locked && isActiveWindow())
        m_pages->currentWidget()->setFocus();
}

void RootView::applyOpacity()
{
    // The margin absorbs rounding: 1.0 counts as opaque, 0.95 does not.
    setOpaque(settings::windowOpacity.get() >= 0.999);
}

void RootView::closeEvent(QCloseEvent*)
{
    m_sessions.teardownAll();
}

} // namespace qm
