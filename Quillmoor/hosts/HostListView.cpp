/*
 * Puts the Hosts screen together and carries out what its toolbar, list and menus ask for. One
 * HostListModel feeds the search field, the list and the choice between list and empty state. The
 * list only reports wishes through signals; the methods here then open tabs or sheets, or change
 * the store, and the model follows the store from there. Hosts and groups travel as ids and are
 * looked up when an action runs, because the model's pointers end at its next reset.
 */
#include "Quillmoor/hosts/HostListView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/hostrules/HostOrder.h"
#include "Quillmoor/hosts/GroupEditorSheet.h"
#include "Quillmoor/hosts/HostActions.h"
#include "Quillmoor/hosts/HostEditorSheet.h"
#include "Quillmoor/hosts/HostListDelegate.h"
#include "Quillmoor/hosts/HostSectionsView.h"
#include "Quillmoor/hosts/LocalTerminalRow.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/EmptyState.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/SearchField.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

// The model has to exist before makeToolbar and makeSections run, as both connect to it or hand it
// on.
HostListView::HostListView(ModelContext& context, SessionManager& sessions, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_sessions(sessions),
      m_model(new HostListModel(context, this))
{
    constexpr int margin = HostListDelegate::margin;
    QLayout* toolbar = makeToolbar();
    QBoxLayout* local = hbox(0, {new LocalTerminalRow([this] { TerminalSession::openLocal(m_sessions); })});
    // No margin below, since the first line of the list is a header and brings its own gap.
    local->setContentsMargins(margin, margin, margin, 0);
    QWidget* emptyState = makeEmptyState();
    QWidget* sections = makeSections();
    setLayout(vbox(0, {toolbar, new Divider, local, stretched(emptyState), stretched(sections)}));

    // hasHosts ignores the search, so a search without a match keeps the list with its headers and
    // hints instead of claiming that there are no hosts.
    const auto showEither = [this, emptyState, sections] {
        emptyState->setVisible(!m_model->hasHosts());
        sections->setVisible(m_model->hasHosts());
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, showEither);
    // The model has already loaded in its constructor, before the connection above, so the first
    // choice is made by hand.
    showEither();
}

QLayout* HostListView::makeToolbar()
{
    auto* search = new SearchField(Tr::tr("Hosts durchsuchen"));
    search->setFixedHeight(32);
    // Each change of the text arranges the whole list anew, within the signal.
    connect(search, &QLineEdit::textChanged, m_model, &HostListModel::setSearchText);

    auto* add = identify(new Button(
                             Tr::tr("Host"), [this] { newHost(); }, Button::Role::Primary),
                         "hosts.add");
    add->setSymbol("plus");

    auto* more = new IconButton("plus", Tr::tr("Gruppe anlegen oder Hosts importieren"));
    connect(more, &QAbstractButton::clicked, this, [this, more] {
        auto* menu = new Menu(this);
        // Empty braces open the sheet without a group, for a new one; editGroup passes the stored
        // one.
        menu->addItem(Tr::tr("Neue Gruppe"), [this] { (new GroupEditorSheet(this, m_context, {}))->open(); });
        menu->addSeparator();
        menu->addItem(Tr::tr("Aus ~/.ssh importieren …"), [this] { emit importRequested(); });
        menu->popUpOnceBelow(more);
    });
    return padded(HostListDelegate::margin, hbox(10, {stretched(search), add, more}));
}

QWidget* HostListView::makeEmptyState()
{
    auto* create = new Button(
        Tr::tr("Host anlegen"), [this] { newHost(); }, Button::Role::Primary);
    auto* import = new Button(Tr::tr("Aus ~/.ssh importieren"), [this] { emit importRequested(); });
    auto* help = new Button(
        Tr::tr("Erste Schritte"), [this] { emit helpRequested(); }, Button::Role::Link);
    QWidget* buttons = boxed(vbox(12, {hbox(8, {create, import}), aligned(help, Qt::AlignHCenter)}));
    return new EmptyState("server.rack", Tr::tr("Noch keine Hosts"), {}, {buttons});
}

QWidget* HostListView::makeSections()
{
    auto* view = new HostSectionsView(*m_model);
    connect(view, &HostSectionsView::connectRequested, this, &HostListView::openHost);
    connect(view, &HostSectionsView::editRequested, this, &HostListView::editHost);
    connect(view, &HostSectionsView::menuRequested, this, &HostListView::showMenu);
    // The group is empty for a drop among the hosts without one, and the anchor is empty for a
    // drop on a header or hint.
    connect(view, &HostSectionsView::moveRequested, this,
            [this](QUuid host, std::optional<QUuid> group, std::optional<QUuid> anchor) {
                alertOnError(this, [&] { moveHost(host, group, anchor, m_context); });
            });
    return view;
}

void HostListView::showMenu(const QModelIndex& index, QPoint globalPosition, Qt::Alignment edge)
{
    auto* menu = new Menu(this);
    const HostListModel::Line& line = m_model->line(index);
    if (line.host) {
        fillHostMenu(*menu, line.host->id, line.host->address);
    } else {
        // Copies the ids, as the line and its section may be gone after a reset while the menu is
        // open. The section holds just the hosts that match the search, so opening all of them
        // leaves out the hidden ones.
        QList<QUuid> hosts;
        for (const Host* host : line.section->hosts)
            hosts.append(host->id);
        fillSectionMenu(*menu, line.section->groupID(), hosts);
    }
    // The position is then the menu's right edge: at x 300, a menu 180 wide starts at 120. Its
    // width is known only once it has been filled, so this must stay below the two fill calls.
    if (edge == Qt::AlignRight)
        globalPosition.rx() -= menu->sizeHint().width();
    menu->popUpOnce(globalPosition);
}

// The entries capture copies. The id is looked up when an entry is chosen, while the address is
// copied as it was when the menu opened.
void HostListView::fillHostMenu(Menu& menu, const QUuid& id, const QString& address)
{
    menu.addItem(Tr::tr("Verbinden"), [this, id] { openHost(id); });
    menu.addItem(Tr::tr("In neuem Tab verbinden"), [this, id] { openHost(id); });
    menu.addItem(Tr::tr("SFTP öffnen"), [this, id] { openSFTP(id); });
    menu.addSeparator();
    menu.addItem(Tr::tr("Bearbeiten …"), [this, id] { editHost(id); });
    menu.addItem(Tr::tr("Duplizieren"), [this, id] { duplicateHost(this, m_context, id); });
    menu.addItem(Tr::tr("Adresse kopieren"), [address] { QGuiApplication::clipboard()->setText(address); });
    menu.addSeparator();
    menu.addDestructiveItem(Tr::tr("Löschen"), [this, id] { deleteHost(this, m_context, id); });
}

void HostListView::fillSectionMenu(Menu& menu, const std::optional<QUuid>& groupID, const QList<QUuid>& hosts)
{
    // Each host goes through openHost, and so through an alertOnError of its own instead of one
    // around the whole series.
    const auto openAll = [this, hosts] {
        for (const QUuid& id : hosts)
            openHost(id);
    };
    menu.addItem(Tr::tr("Alle Hosts öffnen (%1)").arg(hosts.size()), openAll)->setEnabled(!hosts.isEmpty());
    // Is given the group and not the list of hosts, so the search does not narrow it.
    menu.addItem(Tr::tr("Alphabetisch sortieren"),
                 [this, groupID] { alertOnError(this, [&] { resetHostOrder(groupID, m_context); }); });
    // Without a group there is nothing to edit or delete, and the dereferences below need one.
    if (!groupID)
        return;
    menu.addSeparator();
    menu.addItem(Tr::tr("Gruppe bearbeiten"), [this, id = *groupID] { editGroup(id); });
    menu.addSeparator();
    menu.addDestructiveItem(Tr::tr("Gruppe löschen"), [this, id = *groupID] { deleteGroup(this, m_context, id); });
}

void HostListView::openHost(const QUuid& id)
{
    // The lookup stands inside the lambda so that alertOnError also covers a host that has gone
    // since the list or menu showed it.
    alertOnError(this, [&] { TerminalSession::open(m_sessions, stillThere<Host>(m_context, id)); });
}

void HostListView::openSFTP(const QUuid& id)
{
    alertOnError(this, [&] {
        const Host host = stillThere<Host>(m_context, id);
        // The pointer leads to a local copy and is valid only until the lambda ends.
        FileBrowserSession::open(m_sessions, &host);
    });
}

void HostListView::newHost()
{
    (new HostEditorSheet(this, m_context, {}))->open();
}

void HostListView::editHost(const QUuid& id)
{
    alertOnError(this, [&] { (new HostEditorSheet(this, m_context, stillThere<Host>(m_context, id)))->open(); });
}

void HostListView::editGroup(const QUuid& id)
{
    alertOnError(this, [&] { (new GroupEditorSheet(this, m_context, stillThere<HostGroup>(m_context, id)))->open(); });
}

} // namespace qm
