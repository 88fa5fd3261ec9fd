/*
 * Shows the device key in one of four forms: the key itself, a problem with a retry button, an
 * offer to create one, or a note that this machine has no Secure Enclave. The state lives in the
 * shared DeviceKeyService. Its refreshed signal makes rebuild() throw the content away and lay it
 * out anew, so the panel keeps no copy that could go stale. Buttons that change or reread the key
 * hand a task to perform(), which locks the panel until the task ends.
 */
#include "Quillmoor/keyviews/DeviceKeyPanel.h"

#include "Quillmoor/keys/DeviceKeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/keyviews/PublicKeyText.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/Spinner.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QTimer>

namespace qm {
namespace {

constexpr std::chrono::seconds copiedFeedback(2);

// Gives perform() a plain Task<> that ends when create() has ended and passes on what it throws.
QCoro::Task<> createKey()
{
    auto creating = DeviceKeyService::shared().create();
    co_await creating;
}

QCoro::Task<> deleteKey()
{
    // The removal blocks while the keyring asks to be unlocked, so it runs on a worker. The
    // refresh has to come after it, or the service would still find the item. If the removal
    // throws, the refresh is skipped and the panel goes on showing the key.
    auto removing = inBackground([] { KeyStore::remove(KeyStore::deviceKeyService, KeyStore::deviceKeyAccount); });
    co_await removing;
    auto refreshing = DeviceKeyService::shared().refresh();
    co_await refreshing;
}

Button* copyButton(const QString& line)
{
    const QString title = Tr::tr("Public Key kopieren");
    auto* button = new Button(title);
    // Holds the button at the width of its long title, so the row does not jump when the shorter
    // "Kopiert" takes its place.
    button->setMinimumWidth(button->sizeHint().width());
    QObject::connect(button, &Button::clicked, button, [=] {
        copyToPasteboard(line);
        button->setTitle(Tr::tr("Kopiert"));
        // The button is the timer's context: if rebuild() deletes it within the two seconds, the
        // call is dropped. Title and line are captured by value because copyButton() has long
        // returned by then.
        QTimer::singleShot(copiedFeedback, button, [=] { button->setTitle(title); });
    });
    return button;
}

} // namespace

DeviceKeyPanel::DeviceKeyPanel(bool compact, QWidget* parent) : QWidget(parent), m_compact(compact), m_content(vbox(8))
{
    setLayout(m_content);
    const DeviceKeyService& service = DeviceKeyService::shared();
    connect(&service, &DeviceKeyService::refreshed, this, &DeviceKeyPanel::rebuild);
    // Without a Secure Enclave the note can be shown at once. Otherwise the spinner stays until
    // the first refreshed signal.
    if (service.hasRefreshed() || !DeviceKeyService::isAvailable())
        rebuild();
    else
        showWaiting();
}

void DeviceKeyPanel::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, such as when a minimized window is restored,
    // and cause no new request. The returned task may be dropped, since a QCoro task runs on
    // without its handle and the result arrives through the signal.
    if (!event->spontaneous())
        DeviceKeyService::shared().refresh();
}

void DeviceKeyPanel::rebuild()
{
    // The order decides what wins: a known key is shown even if the service also reports a
    // problem, and creating one is offered when there is neither.
    const DeviceKeyService& service = DeviceKeyService::shared();
    clearLayout(m_content);
    if (!DeviceKeyService::isAvailable())
        append(m_content, note(Tr::tr("Dieses Gerät hat keine Secure Enclave. Wähle Key oder Passwort.")));
    else if (service.publicKeyLine())
        showKey(*service.publicKeyLine(), service.fingerprint().value_or(QString()));
    else if (service.problem())
        showProblem(*service.problem());
    else
        showNoKey();
}

void DeviceKeyPanel::showWaiting()
{
    clearLayout(m_content);
    append(m_content, aligned(new Spinner, Qt::AlignLeft));
}

void DeviceKeyPanel::showProblem(const QString& problem)
{
    auto* retry = new Button(Tr::tr("Erneut versuchen"), [this] { perform(DeviceKeyService::shared().refresh()); });
    append(m_content, problemRow(problem));
    append(m_content, aligned(retry, Qt::AlignLeft));
}

void DeviceKeyPanel::showNoKey()
{
    auto* create = new Button(Tr::tr("Geräteschlüssel anlegen"), [this] { perform(createKey()); });
    append(m_content, note(m_compact ? Tr::tr("Auf diesem Gerät gibt es noch keinen Secure-Enclave-Key.")
                                     : Tr::tr("Ein Key, der die Secure Enclave dieses Geräts nie verlässt. Den "
                                              "öffentlichen Teil trägst du auf dem Server ein.")));
    append(m_content, aligned(identify(create, "devicekey.create"), Qt::AlignLeft));
}

void DeviceKeyPanel::showKey(const QString& line, const QString& fingerprint)
{
    // Built first because the delete button may still join it, but added to the panel last, below
    // the key and its fingerprint.
    QBoxLayout* buttons = hbox(8, {identify(copyButton(line), "devicekey.copy")});
    if (!m_compact) {
        append(m_content, note(Tr::tr("Nur auf diesem Gerät, nicht exportierbar. Jedes Gerät hat seinen eigenen.")));
        auto* remove = new Button(
            Tr::tr("Löschen …"), [this] { confirmDeletion(); }, Button::Role::Destructive);
        append(buttons, identify(remove, "devicekey.delete"));
    }
    append(buttons, Stretch());

    append(m_content, identify(new PublicKeyText(line, m_compact ? 2 : 4), "devicekey.public"));
    append(m_content, new Label(fingerprint, monoFont(FontSize::caption2), Palette::secondary));
    append(m_content, paragraph(Tr::tr("Auf dem Server in ~/.ssh/authorized_keys eintragen."),
                                uiFont(FontSize::caption), Palette::secondary));
    append(m_content, buttons);
}

void DeviceKeyPanel::confirmDeletion()
{
    const Confirmation question{
        .title = Tr::tr("Geräteschlüssel löschen?"),
        .message = Tr::tr("Server, auf denen er eingetragen ist, lassen dieses Gerät danach nicht mehr rein. Ein neuer "
                          "Key hat einen anderen öffentlichen Teil."),
        .confirm = Tr::tr("Löschen"),
    };
    askToConfirm(this, question, [this] { perform(deleteKey()); });
}

// QCoro tasks start at once, so the change is already under way when this is entered. Taking it by
// value keeps it in the coroutine's frame until it has ended.
QCoro::Task<> DeviceKeyPanel::perform(QCoro::Task<> change)
{
    // The panel may be destroyed during the wait, for instance with the window around it. After
    // the co_await no member may be touched before this has been checked.
    const QPointer alive(this);
    setEnabled(false);
    // Kept beyond the catch block, so success and failure share one way out: check that the panel
    // lives, enable it, then show the alert.
    std::optional<QString> failure;
    try {
        co_await change;
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    if (!alive)
        co_return;
    setEnabled(true);
    if (failure)
        showAlert(this, Tr::tr("Geräteschlüssel"), *failure);
}

} // namespace qm
