/*
 * Shows the known hosts with a search field, a conflict banner and a menu for copying or deleting
 * an entry. A store change runs reload, which rebuilds m_list and ends in applySearch; typing runs
 * applySearch alone, which filters the existing list. Deletion goes from the menu through a
 * question to the store, and the screen catches up through its store observer rather than by an
 * update of its own.
 */
#include "Quillmoor/keyviews/KnownHostsView.h"

#include "Quillmoor/keyviews/KnownHostCards.h"
#include "Quillmoor/sync/ListQuery.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/EmptyState.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/SearchField.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

QWidget* tinted(QLayout* content, const QColor& fill, int radius)
{
    auto* card = new Card(content);
    card->setColors(fill, Qt::transparent);
    card->setRadius(radius);
    return card;
}

} // namespace

// The initialisers build on each other: m_conflictText goes into the banner, and the banner and
// m_cards go into the scroller. They run in the order in which the header declares the members, so
// that order has to be kept.
KnownHostsView::KnownHostsView(ModelContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_count(new Label({}, uiFont(FontSize::body, QFont::DemiBold), Palette::secondary)),
      m_search(new SearchField(Tr::tr("Suchen"))),
      m_conflictText(new SymbolLabel("exclamationmark.octagon.fill", {}, uiFont(FontSize::callout), Palette::red)),
      m_conflictBanner(tinted(padded(10, vbox(0, {m_conflictText})), withOpacity(Palette::red, 0.12), 10)),
      m_cards(new KnownHostCards),
      m_scroller(new ScrollArea(padded(12, vbox(8, {m_conflictBanner, m_cards, Stretch()})))),
      m_empty(new EmptyState("checkmark.shield", {}))
{
    identify(m_conflictBanner, "knownhosts.conflict");
    setLayout(vbox(0, {header(), new Divider, stretched(m_scroller), stretched(m_empty)}));

    connect(m_search, &QLineEdit::textChanged, this, &KnownHostsView::applySearch);
    connect(m_cards, &KnownHostCards::menuRequested, this, &KnownHostsView::showMenu);
    // The observer covers hosts as well, since their names appear on the cards and are searched.
    observeList<KnownHost, Host>(context, this, [this] { reload(); });
    reload();
}

QLayout* KnownHostsView::header()
{
    QWidget* count = tinted(padded(10, 4, hbox(0, {m_count})), withOpacity(Palette::white, 0.06), 12);
    Label* explanation = paragraph(
        Tr::tr("Quillmoor merkt sich den Host-Key beim ersten Verbinden. Ändert er sich, wird die Verbindung gesperrt. "
               "Lösche einen Eintrag nur, wenn du sicher bist, dass der Server neu aufgesetzt wurde."),
        uiFont(FontSize::caption), Palette::secondary);
    return padded(16, vbox(8, {hbox(8, {heading(Tr::tr("Known Hosts")), Stretch(), count}), m_search, explanation}));
}

// Reads both record types anew and updates whatever depends on the whole list. The search text
// stays in its field and is applied again at the end.
void KnownHostsView::reload()
{
    m_list = KnownHostList(m_context.all<KnownHost>(), m_context.all<Host>());
    m_conflictBanner->setHidden(m_list.conflicted().isEmpty());
    m_conflictText->label()->setText(Tr::tr("Widersprüchliche Host-Keys bei %1. Diese Hosts sind gesperrt, bis du den "
                                            "falschen Eintrag löschst. Fingerprint vorher auf dem Server prüfen.")
                                         .arg(m_list.conflicted().join(", ")));
    // The text is chosen by the unfiltered list, which tells an empty store from a search without
    // hits. Whether it shows at all is left to applySearch.
    m_empty->setTexts({}, m_list.isEmpty() ? Tr::tr("Noch keine Known Hosts. Sie entstehen beim ersten Verbinden oder "
                                                    "beim Import aus ~/.ssh.")
                                           : Tr::tr("Keine Treffer für deine Suche."));
    applySearch();
}

// Exactly one of the scroller and the empty state is left unhidden. The count is that of the
// matches, not of all entries.
void KnownHostsView::applySearch()
{
    const QList<KnownHostList::Row> rows = m_list.matching(m_search->text());
    m_count->setText(QString::number(rows.size()));
    m_cards->setRows(rows);
    m_scroller->setHidden(rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
}

// The entry refers to a row held by the cards, which the next setRows replaces. The actions
// therefore capture copies, which stay valid while the menu is open.
void KnownHostsView::showMenu(const KnownHost& entry, const QPoint& globalPosition)
{
    auto* menu = new Menu(this);
    menu->addItem(
        Tr::tr("Fingerprint kopieren"), [entry] { copyToPasteboard(entry.fingerprint); }, "doc.on.doc");
    menu->addItem(
        Tr::tr("Public Key kopieren"), [entry] { copyToPasteboard(entry.publicKey); }, "doc.on.doc");
    menu->addSeparator();
    menu->addDestructiveItem(
        Tr::tr("Löschen …"), [this, id = entry.id] { confirmDeletion(id); }, "trash");
    menu->popUpOnce(globalPosition);
}

void KnownHostsView::confirmDeletion(const QUuid& id)
{
    const Confirmation question{
        .title = Tr::tr("Host-Key löschen?"),
        .message = Tr::tr("Beim nächsten Verbinden fragt Quillmoor neu nach. Nur löschen, wenn der Server neu "
                          "aufgesetzt wurde."),
        .confirm = Tr::tr("Löschen"),
    };
    // The id is captured by value, because the answer may come after this call's reference has
    // ended.
    askToConfirm(this, question, [this, id] { deleteConfirmed(id); });
}

void KnownHostsView::deleteConfirmed(const QUuid& id)
{
    try {
        // The entry is looked up again, as the store may have changed while the question was open.
        // If nothing is found, there is nothing to delete and no alert appears.
        if (const std::optional<KnownHost> entry = StoreDedupe::current<KnownHost>(m_context, id))
            m_context.remove<KnownHost>(entry->id);
    } catch (const Error& error) {
        showAlert(this, Tr::tr("Löschen fehlgeschlagen"), error.description());
    }
}

} // namespace qm
