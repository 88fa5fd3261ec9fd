/*
 * Draws the sidebar and swaps the screen beside it. The button group holds the chosen section as
 * the id of its checked row, and there is no second record of it. A click and setSection both
 * check a row; the group then reports the toggle, and showScreen replaces the old screen by a new
 * one. Requests for help from the host list are passed on as a signal of this view.
 */
#include "Quillmoor/app/HostsHomeView.h"

#include "Quillmoor/app/SidebarSyncButton.h"
#include "Quillmoor/hosts/HostListView.h"
#include "Quillmoor/keyviews/KeysView.h"
#include "Quillmoor/keyviews/KnownHostsView.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/sshimport/ImportPreviewView.h"
#include "Quillmoor/sync/SyncMonitor.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPainter>

namespace qm {

namespace {

// A checkable row that paints itself: the checked state wins over hover, and the focus ring lies
// over either background.
class SidebarRow : public QAbstractButton {
public:
    SidebarRow(const QString& title, QString symbol) : m_symbol(std::move(symbol))
    {
        setText(title);
        setFont(uiFont(FontSize::body, QFont::Medium));
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint when the pointer enters or leaves, which the underMouse test in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (isChecked())
            fillRounded(painter, rect(), 7, withOpacity(Palette::accent, 0.35));
        else if (underMouse())
            fillRounded(painter, rect(), 7, withOpacity(Palette::white, 0.04));
        paintFocusRing(painter, *this, rect(), 7);

        const QColor color = isChecked() ? Palette::white : Palette::muted;
        paintSymbol(painter, QRect(10, 0, 16, height()), m_symbol, 16, color);
        painter.setPen(color);
        // The symbol ends at 10 + 16 = 26, so text from 35 on leaves a gap of 9.
        painter.drawText(rect().adjusted(35, 0, -10, 0), Qt::AlignVCenter, text());
    }

private:
    QString m_symbol;
};

} // namespace

HostsHomeView::HostsHomeView(SessionManager& sessions)
    : m_sessions(sessions),
      m_rows(new QButtonGroup(this)),
      m_screen(vbox(0))
{
    setBackground(this, Palette::background);
    QWidget* separator = identify(new Divider(Qt::Vertical), "sidebar.separator");
    setBackground(separator, Palette::sidebar);
    setLayout(hbox(0, {makeSidebar(), separator, stretched(m_screen)}));
    // Keys that nobody asked for end here, not in the first control that happens to take the focus.
    setFocusPolicy(Qt::ClickFocus);

    // A change of section toggles two rows, the one left and the one chosen. Building on the
    // second alone avoids making the screen twice.
    connect(m_rows, &QButtonGroup::idToggled, this, [this](int, bool isChosen) {
        if (isChosen)
            showScreen();
    });
    // Comes after the connection, because checking this first row is what builds the first screen.
    setSection(SidebarSection::hosts);
}

SidebarSection HostsHomeView::section() const
{
    return SidebarSection(m_rows->checkedId());
}

void HostsHomeView::setSection(SidebarSection section)
{
    // Checking the row that is already checked toggles nothing, so the current screen stays as it
    // is.
    m_rows->button(int(section))->setChecked(true);
}

QWidget* HostsHomeView::makeSidebar()
{
    QBoxLayout* column = padded(10, vbox(2));
    const auto addRow = [&](SidebarSection section, const QString& name, const QString& title, const QString& symbol) {
        auto* row = identify(new SidebarRow(title, symbol), "sidebar." + name);
        // The id is the value of the enum, 0 for hosts up to 2 for knownHosts, which section()
        // casts back.
        m_rows->addButton(row, int(section));
        column->addWidget(row);
    };
    addRow(SidebarSection::hosts, "hosts", Tr::tr("Hosts"), "server.rack");
    addRow(SidebarSection::keys, "keys", Tr::tr("Keys"), "key.horizontal");
    addRow(SidebarSection::knownHosts, "knownHosts", Tr::tr("Known Hosts"), "checkmark.shield");
    column->addStretch();
    if (ThisRun::cloudEnabled()) {
        auto* sync = new SidebarSyncButton(SyncMonitor::shared());
        follow(settings::syncSettings, sync, [sync] { sync->setVisible(settings::syncSettings.get()); });
        column->addWidget(sync);
    }

    QWidget* sidebar = boxed(column);
    sidebar->setFixedWidth(200);
    setBackground(sidebar, Palette::sidebar);
    return sidebar;
}

// Each call makes a new widget, so whatever a screen keeps in itself is gone after a change of
// section.
QWidget* HostsHomeView::makeScreen(SidebarSection section)
{
    if (section == SidebarSection::keys)
        return new KeysView(m_sessions.context());
    if (section == SidebarSection::knownHosts)
        return new KnownHostsView(m_sessions.context());

    auto* hosts = new HostListView(m_sessions.context(), m_sessions);
    connect(hosts, &HostListView::importRequested, this,
            [this] { (new ImportPreviewView(m_sessions.context(), this))->open(); });
    connect(hosts, &HostListView::helpRequested, this, &HostsHomeView::helpRequested);
    return hosts;
}

void HostsHomeView::showScreen()
{
    // The focus may sit in the screen that is about to go, from where it would wander to some
    // other control. This view takes it first, unless the checked row has it, so that choosing
    // rows by keyboard can go on.
    if (isAncestorOf(window()->focusWidget()) && !m_rows->checkedButton()->hasFocus())
        setFocus();
    clearLayout(m_screen);
    m_screen->addWidget(makeScreen(section()));
}

} // namespace qm
