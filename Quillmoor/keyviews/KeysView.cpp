/*
 * Lists the stored keys below the card of the device key. Rows are never patched: a change to a
 * key or a host makes the observer call showKeys(), which builds them all again from the model
 * context. The menu's actions therefore only change the data and leave the display to that
 * observer. Renaming and deleting carry just the key's id and look the record up when they run,
 * because it may have changed or gone while a question was open.
 */
#include "Quillmoor/keyviews/KeysView.h"

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/keyviews/DeviceKeyPanel.h"
#include "Quillmoor/keyviews/KeysImportSheet.h"
#include "Quillmoor/keyviews/KeysNewKeySheet.h"
#include "Quillmoor/sync/ListQuery.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/EmptyState.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/keys/SSHKeyKind.h"

namespace qm {
namespace {

QWidget* deviceKeyCard()
{
    auto* title =
        new SymbolLabel("cpu", Tr::tr("Geräteschlüssel (Secure Enclave)"), uiFont(FontSize::body, QFont::DemiBold));
    return new Card(padded(12, vbox(8, {title, new DeviceKeyPanel})));
}

QString detailText(const SSHKeyRef& key)
{
    // A kind that cannot be parsed is no error: the row then reads "Key · " and the fingerprint.
    // An empty optional never equals rsa, so such a key gets no remark about old servers either.
    const std::optional<SSHKeyKind> kind = parseSSHKeyKind(key.kindRaw);
    const QString text = (kind ? displayName(*kind) : Tr::tr("Key")) + " · " + key.fingerprint;
    return kind == SSHKeyKind::rsa ? Tr::tr("%1 · nur ältere Server (ssh-rsa/SHA-1)").arg(text) : text;
}

QWidget* keyRow(const SSHKeyRef& key, int hostCount)
{
    const QColor color = parseSSHKeyKind(key.kindRaw) == SSHKeyKind::rsa ? Palette::purple : Palette::blue;
    auto* badge = new SymbolView("key.horizontal.fill", 18, color);
    badge->setTile(36, withOpacity(color, 0.35));

    auto* name = new Label(key.name, uiFont(FontSize::body, QFont::DemiBold));
    auto* detail = new Label(detailText(key), monoFont(FontSize::caption), Palette::secondary);
    // Cuts a long line in the middle, so the kind at its start and the end of the fingerprint stay
    // readable.
    detail->setElideMode(Qt::ElideMiddle);
    auto* usage = new Label(hostCount == 1 ? Tr::tr("1 Host") : Tr::tr("%1 Hosts").arg(hostCount),
                            uiFont(FontSize::callout), Palette::secondary);
    // The host count keeps its full width, and a narrow window takes the space from name and
    // detail instead.
    usage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QWidget* lock = key.hasPassphrase ? new SymbolView("lock.fill", 13) : nullptr;
    return new Card(padded(12, hbox(12, {badge, stretched(vbox(2, {name, detail})), usage, lock})));
}

} // namespace

KeysView::KeysView(ModelContext& context, QWidget* parent) : QWidget(parent), m_context(context), m_rows(vbox(8))
{
    QBoxLayout* header =
        hbox(8, {heading(Tr::tr("Keys")), Stretch(), identify(importButton(), "keys.import"), newKeyButton()});
    auto* list = new ScrollArea(padded(16, vbox(16, {deviceKeyCard(), m_rows, Stretch()})));
    setLayout(vbox(0, {padded(16, header), new Divider, stretched(list)}));

    // Hosts are observed as well as keys, since each row tells how many hosts use its key. The
    // call after it draws the first state.
    observeList<SSHKeyRef, Host>(context, this, [this] { showKeys(); });
    showKeys();
}

// Makes a new button on each call, because the header and the empty state both need one and a
// widget can have only one parent.
QWidget* KeysView::importButton()
{
    return new Button(Tr::tr("Importieren …"), [this] { (new KeysImportSheet(m_context, this))->open(); });
}

QWidget* KeysView::newKeyButton()
{
    const auto open = [this] { (new KeysNewKeySheet(m_context, this))->open(); };
    return new Button(Tr::tr("Neuer Key …"), open, Button::Role::Primary);
}

void KeysView::showKeys()
{
    QList<SSHKeyRef> keys = m_context.all<SSHKeyRef>();
    // Stable, so keys of the same name keep the order in which the context returned them.
    // std::cref spares copies of the comparator.
    std::ranges::stable_sort(keys, std::cref(naturalOrder()), &SSHKeyRef::name);
    // Counts in one pass over the hosts instead of one for each key. Hosts without a key are
    // gathered under the null id: with two hosts on key A and one without a key, the table holds
    // A: 2 and null: 1.
    QHash<QUuid, int> hostCounts;
    for (const QList<Host> hosts = m_context.all<Host>(); const Host& host : hosts)
        ++hostCounts[host.keyID.value_or(QUuid())];

    clearLayout(m_rows);
    for (const SSHKeyRef& key : std::as_const(keys)) {
        // value() gives 0 for a key that no host uses, and unlike operator[] adds no entry.
        QWidget* row = keyRow(key, hostCounts.value(key.id));
        // The menu is filled from a copy of the record, as the loop's reference ends with this
        // function.
        setContextMenu(row, [this, key](Menu& menu) { fillMenu(menu, key); });
        append(m_rows, row);
    }
    if (keys.isEmpty()) {
        append(m_rows, new EmptyState("key.horizontal", Tr::tr("Noch keine Keys"),
                                      Tr::tr("Importiere einen bestehenden Key oder erzeuge einen neuen."),
                                      {importButton(), newKeyButton()}));
    }
}

void KeysView::fillMenu(Menu& menu, const SSHKeyRef& key)
{
    // Copying works from the record captured with the row and needs no lookup.
    menu.addItem(Tr::tr("Public Key kopieren"), [key] { copyToPasteboard(key.publicKeyOpenSSH); });
    menu.addItem(Tr::tr("Fingerprint kopieren"), [key] { copyToPasteboard(key.fingerprint); });
    menu.addItem(Tr::tr("Umbenennen …"), [this, key] { askForName(key); });
    menu.addSeparator();
    // Takes the id alone, since performDelete() fetches the record again in any case.
    menu.addDestructiveItem(Tr::tr("Löschen …"), [this, id = key.id] { confirmDeletion(id); });
}

void KeysView::askForName(const SSHKeyRef& key)
{
    const TextQuestion question{Tr::tr("Umbenennen"), Tr::tr("Name"), key.name, Tr::tr("Umbenennen")};
    askForText(this, question, [this, id = key.id](const QString& name) { rename(id, name); });
}

void KeysView::rename(const QUuid& id, const QString& name)
{
    try {
        // The question may have been open for a while, so the record is fetched anew. If it is
        // gone the user is told, because the name just entered cannot be kept.
        const std::optional<SSHKeyRef> key = StoreDedupe::current<SSHKeyRef>(m_context, id);
        if (!key)
            throw Error(Tr::tr("Der Key wurde inzwischen gelöscht."));
        // Updates the record that current() returned, by that record's own id, and changes nothing
        // but the name.
        m_context.update<SSHKeyRef>(key->id, [&](SSHKeyRef& stored) { stored.name = name; });
    } catch (const Error& error) {
        showAlert(this, Tr::tr("Umbenennen fehlgeschlagen"), error.description());
    }
}

void KeysView::confirmDeletion(const QUuid& id)
{
    const Confirmation question{
        .title = Tr::tr("Key löschen?"),
        .message = Tr::tr("Der Key wird auch aus dem Schlüsselbund gelöscht. Hosts, die ihn nutzen, brauchen danach "
                          "einen anderen Key."),
        .confirm = Tr::tr("Löschen"),
    };
    askToConfirm(this, question, [this, id] { performDelete(id); });
}

// The id is taken by value: a reference could dangle after the first co_await, when the caller's
// lambda may be gone.
QCoro::Task<> KeysView::performDelete(QUuid id)
{
    const QPointer alive(this);
    // The deletion is confirmed, so it goes on when the user leaves this screen during the keyring's prompt.
    const QPointer context(&m_context);
    try {
        // Unlocking on a worker first keeps deleteKey(), which runs back on this thread, from
        // holding up the window during the prompt.
        auto unlocking = inBackground(KeyStore::unlock);
        co_await unlocking;
        // Looked up only after the wait, as the key or even the context may have gone by then.
        // Either case ends quietly: unlike in rename(), a key that no longer exists is what the
        // user wanted.
        if (const auto key = context ? StoreDedupe::current<SSHKeyRef>(*context, id) : std::nullopt)
            KeyService::deleteKey(*key, *context);
    } catch (const Error& error) {
        // The view is needed only as the parent of the alert. Once it is gone, a failure is not
        // shown.
        if (alive)
            showAlert(this, Tr::tr("Löschen fehlgeschlagen"), error.description());
    }
}

} // namespace qm
