/*
 * Duplicates and deletes hosts and groups, with errors from the store shown by alertOnError().
 * Deletions look the record up again once the user has confirmed, since it may have changed while
 * the question was open. A host's password is removed in the background after the record is gone,
 * and reports its own failure.
 */
#include "Quillmoor/hosts/HostActions.h"

#include "Quillmoor/hosts/RecordGone.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/ui/Alerts.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QPointer>
#include <QWidget>

namespace qm {

namespace {

// The parameters are values because the coroutine outlives the call that starts it. The QPointer
// turns null if the window is destroyed meanwhile, and a failure then goes unshown. Errors are
// caught in here, since one thrown inside the coroutine would not reach the alertOnError() around
// the call.
QCoro::Task<> deletePassword(QPointer<QWidget> window, QUuid hostID)
{
    QString reason;
    try {
        auto removing = inBackground([hostID] { KeyStore::remove(KeyStore::passwordService, uuidString(hostID)); });
        co_await removing;
        co_return;
    } catch (const Error& error) {
        reason = error.description();
    }
    if (window) {
        showAlert(window, Tr::tr("Passwort nicht gelöscht"),
                  Tr::tr("Der Host ist entfernt. Ein für ihn gespeichertes Passwort liegt noch im Schlüsselbund.\n%1")
                      .arg(reason));
    }
}

Host copyOf(Host host)
{
    host.id = QUuid::createUuid();
    host.name = Tr::tr("%1 Kopie").arg(host.name);
    // Written from what the accessors read, so the copy need not repeat the raw value of the
    // source.
    host.authMethodRaw = rawValue(host.authMethod());
    host.tmuxModeRaw = rawValue(host.tmuxMode());
    // 0 means no position: among hosts placed 1 to 3, the copy comes after them, by name.
    host.sortIndex = 0;
    host.createdAt = host.updatedAt = Date::now();
    host.lastConnectedAt.reset();
    return host;
}

} // namespace

void alertOnError(QWidget* owner, const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        showAlert(owner, Tr::tr("Nichts geändert"), error.description());
    }
}

void duplicateHost(QWidget* owner, ModelContext& context, const QUuid& id)
{
    alertOnError(owner, [&] { context.insert(copyOf(stillThere<Host>(context, id))); });
}

void deleteHost(QWidget* owner, ModelContext& context, const QUuid& id)
{
    const auto remove = [owner, &context, id] {
        alertOnError(owner, [&] {
            const QUuid current = stillThere<Host>(context, id).id;
            context.remove<Host>(current);
            // Reached only when the removal did not throw, so a host that stays keeps its
            // password.
            deletePassword(owner->window(), current);
        });
    };
    alertOnError(owner, [&] {
        const QString message =
            Tr::tr("„%1“ wird endgültig entfernt.").arg(stillThere<Host>(context, id).displayName());
        askToConfirm(owner, {Tr::tr("Host löschen?"), message, Tr::tr("Löschen")}, remove);
    });
}

void deleteGroup(QWidget* owner, ModelContext& context, const QUuid& id)
{
    const Confirmation question{Tr::tr("Gruppe löschen?"),
                                Tr::tr("Die Hosts bleiben erhalten, sie verlieren nur die Gruppe."), Tr::tr("Löschen")};
    askToConfirm(owner, question, [owner, &context, id] {
        alertOnError(owner, [&] { context.remove<HostGroup>(stillThere<HostGroup>(context, id).id); });
    });
}

} // namespace qm
