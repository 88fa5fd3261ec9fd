#include "Quillmoor/exports/KeyringBatch.h"
#include "Quillmoor/exports/VaultRecords.h"
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <malloc.h>

namespace qm::VaultService {
namespace {

using namespace std::chrono_literals;

/// What became of a series of secrets that were to be stored.
struct Stored {
    QSet<QUuid> ids;
    /// Those of them for which the keyring had no item before.
    QSet<QUuid> created;
    QStringList failures;
};

Stored storeKeys(const QList<VaultKey>& keys)
{
    KeyringBatch keyring;
    Stored stored;
    for (const VaultKey& key : keys) {
        if (!key.material)
            continue;
        const std::optional<QString> failure = keyring.failureOf([&] {
            if (!KeyStore::exists(KeyStore::keyService, uuidString(key.id)))
                stored.created.insert(key.id);
            KeyStore::saveKey(*key.material, key.id, key.name);
            stored.ids.insert(key.id);
        });
        if (failure)
            stored.failures.append(Tr::tr("Key %1: %2").arg(key.name, *failure));
    }
    return stored;
}

/// An item that cannot be removed does no harm without its record, and the failed save is what the user must hear of.
void discardKeys(const QSet<QUuid>& ids)
{
    KeyringBatch keyring;
    for (const QUuid& id : ids)
        keyring.failureOf([&] { KeyStore::remove(KeyStore::keyService, uuidString(id)); });
}

/// A password whose host has gone meanwhile is kept too, for the host may come back by sync.
Stored storePasswords(const QMap<QUuid, Secret>& passwords, const QHash<QUuid, QString>& hostNames)
{
    KeyringBatch keyring;
    Stored stored;
    for (const auto& [id, password] : passwords.asKeyValueRange()) {
        const QString label = hostNames.value(id, Tr::tr("Host"));
        if (const auto failure = keyring.failureOf([&] { KeyStore::savePassword(password, id, label); }))
            stored.failures.append(Tr::tr("Passwort %1: %2").arg(hostNames.value(id, uuidString(id)), *failure));
        else
            stored.ids.insert(id);
    }
    return stored;
}

/// How long the main thread writes records at most before it saves them, as with the arrival of another device's:
/// the save costs some times as much and lies in the same turn. And how many it writes at least and at most: steps of
/// a few records each would take very long, but the save grows with the records in it, and a thousand of them take
/// some tens of milliseconds on a busy disk.
constexpr auto stepTime = 8ms;
constexpr qsizetype fewestInStep = 500;
constexpr qsizetype mostInStep = 1000;

/// Whether a step that began at first and has come to next may take one more record.
bool takesMore(qsizetype first, qsizetype next, const QDeadlineTimer& deadline)
{
    const qsizetype taken = next - first;
    return taken < fewestInStep || (taken < mostInStep && !deadline.hasExpired());
}

/// Writes each of the records in steps, each saved whole, so that the window stays responsive and a stop between two
/// steps leaves whole records. The list is let go of once it is written.
template <typename Record, typename Write>
QCoro::Task<> writeInSteps(QList<Record> records, ModelContext& context, Write write)
{
    for (qsizetype next = 0; next < records.size();) {
        const QDeadlineTimer deadline(stepTime);
        const qsizetype first = next;
        context.transaction([&] {
            for (; next < records.size() && takesMore(first, next, deadline); ++next)
                write(records.at(next));
        });
        // What a step lets go of lies between records that are kept, and the heap would hold it through the import:
        // without a trim a large one peaks at about a tenth more. The trim has a turn of its own; on another thread
        // it would hold up every allocation here meanwhile.
        auto pausing = delay(0ms);
        co_await pausing;
        ::malloc_trim(0);
        if (next < records.size()) {
            auto pausingAgain = delay(0ms);
            co_await pausingAgain;
        }
    }
    // Hundreds of thousands of records, spread across the heap, take some time to let go of.
    QThreadPool::globalInstance()->start([records = std::move(records)] {});
}

bool updateHost(VaultHost newer, ModelContext& context)
{
    return context.update<Host>(newer.id, [&](Host& host) {
        // A key that could not be stored must not cost the host the one that works.
        if (newer.keyID && !context.get<SSHKeyRef>(newer.keyID))
            newer.keyID = host.keyID;
        host = fromVault(newer);
    });
}

/// Keys, groups and tags go before the hosts, and are saved before them, so that no host ever refers to a record that
/// is not there yet: the store would drop such a reference.
QCoro::Task<> saveRecords(VaultMerge::Plan plan, QSet<QUuid> storedKeys, ModelContext& context, ImportReport& report)
{
    QList<VaultKey> keys;
    for (VaultKey& key : plan.newKeys) {
        if (storedKeys.contains(key.id))
            keys.append(std::move(key));
    }
    plan.newKeys = {};
    const auto insert = [&context](const auto& record) { context.insert(fromVault(record)); };
    auto writingKeys = writeInSteps(std::move(keys), context, insert);
    co_await writingKeys;

    report.newGroups = int(plan.newGroups.size());
    auto writingGroups = writeInSteps(std::exchange(plan.newGroups, {}), context, insert);
    co_await writingGroups;
    report.newTags = int(plan.newTags.size());
    auto writingTags = writeInSteps(std::exchange(plan.newTags, {}), context, insert);
    co_await writingTags;
    report.newHosts = int(plan.newHosts.size());
    auto writingHosts = writeInSteps(std::exchange(plan.newHosts, {}), context, insert);
    co_await writingHosts;
    const auto update = [&](const VaultHost& host) { report.updatedHosts += updateHost(host, context) ? 1 : 0; };
    auto updatingHosts = writeInSteps(std::exchange(plan.updatedHosts, {}), context, update);
    co_await updatingHosts;
    report.newKnownHosts = int(plan.newKnownHosts.size());
    auto writingKnownHosts = writeInSteps(std::exchange(plan.newKnownHosts, {}), context, insert);
    co_await writingKnownHosts;
}

void saveSettings(const QMap<QString, VaultSetting>& values, ImportReport& report)
{
    for (const char* key : settings::syncedKeys) {
        const auto value = values.find(key);
        if (value == values.end())
            continue;
        // Switching the lock off takes authentication, which a file cannot give. Where it is off already, the file
        // switches nothing and its value counts as any other.
        if (value.key() == settings::appLock.key && *value != VaultSetting(true) && settings::appLock.get()) {
            report.keptAppLock = true;
            continue;
        }
        if (Preferences::standard().set(key, *value))
            ++report.settings;
        else
            report.failures.append(Tr::tr("Einstellung %1: nicht gespeichert").arg(value.key()));
    }
}

} // namespace

QCoro::Task<ImportReport> apply(VaultMerge::Plan plan, ModelContext& context)
{
    // The secrets go first, so that no key record is ever without one.
    auto storingKeys = inBackground([keys = plan.newKeys + plan.completedKeys] { return storeKeys(keys); });
    const Stored keys = co_await storingKeys;

    ImportReport report{.unchangedHosts = plan.unchangedHosts,
                        .newKeys = int(keys.ids.size()),
                        .lockedPatterns = plan.newlyConflicted,
                        .missingKeys = plan.missingKeys,
                        .failures = keys.failures};
    const QMap<QUuid, Secret> passwords = std::exchange(plan.passwords, {});
    const QMap<QString, VaultSetting> settings = std::exchange(plan.settings, {});
    std::exception_ptr failedSave;
    try {
        auto saving = saveRecords(std::move(plan), keys.ids, context, report);
        co_await saving;
    } catch (const StoreError&) {
        failedSave = std::current_exception();
    }
    if (failedSave) {
        // The keys are written in steps too: those of the steps that were saved keep their secrets.
        QSet<QUuid> unsaved;
        for (const QUuid& id : keys.created) {
            if (!context.get<SSHKeyRef>(id))
                unsaved.insert(id);
        }
        if (!unsaved.isEmpty()) {
            auto discarding = inBackground([unsaved] { discardKeys(unsaved); });
            co_await discarding;
        }
        std::rethrow_exception(failedSave);
    }

    auto storingPasswords = inBackground([passwords, hosts = context.all<Host>()] {
        QHash<QUuid, QString> hostNames;
        for (const Host& host : hosts)
            hostNames.insert(host.id, host.displayName());
        return storePasswords(passwords, hostNames);
    });
    const Stored storedPasswords = co_await storingPasswords;
    report.passwords = int(storedPasswords.ids.size());
    report.failures += storedPasswords.failures;

    saveSettings(settings, report);
    co_return report;
}

QCoro::Task<ImportReport> importPayload(VaultPayload payload, VaultContents kinds, ModelContext& context)
{
    auto looking = localSnapshot(context, kinds);
    VaultMerge::Local local = co_await looking;
    auto planning = inBackground([payload = std::move(payload), local = std::move(local), kinds] {
        VaultMerge::Plan plan = VaultMerge::plan(payload, local, kinds);
        // Planning took many small pieces, between which what is kept now lies; without a trim the heaps would hold
        // them while the records are written.
        ::malloc_trim(0);
        return plan;
    });
    VaultMerge::Plan plan = co_await planning;
    auto applying = apply(std::move(plan), context);
    co_return co_await applying;
}

} // namespace qm::VaultService
