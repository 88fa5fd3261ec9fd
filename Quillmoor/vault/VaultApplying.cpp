#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/vault/KeyringBatch.h"
#include "Quillmoor/vault/VaultRecords.h"
#include "Quillmoor/vault/VaultService.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

namespace qm::VaultService {
namespace {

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

template <typename Record>
int insertAll(const QList<Record>& records, ModelContext& context)
{
    for (const Record& record : records)
        context.insert(fromVault(record));
    return int(records.size());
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

void saveRecords(const VaultMerge::Plan& plan, const QSet<QUuid>& storedKeys, ModelContext& context,
                 ImportReport& report)
{
    context.transaction([&] {
        for (const VaultKey& key : plan.newKeys) {
            if (storedKeys.contains(key.id))
                context.insert(fromVault(key));
        }
        report.newGroups = insertAll(plan.newGroups, context);
        report.newTags = insertAll(plan.newTags, context);
        report.newHosts = insertAll(plan.newHosts, context);
        report.newKnownHosts = insertAll(plan.newKnownHosts, context);
        for (const VaultHost& host : plan.updatedHosts)
            report.updatedHosts += updateHost(host, context) ? 1 : 0;
    });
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
    std::exception_ptr failedSave;
    try {
        saveRecords(plan, keys.ids, context, report);
    } catch (const StoreError&) {
        failedSave = std::current_exception();
    }
    if (failedSave) {
        auto discarding = inBackground([ids = keys.created] { discardKeys(ids); });
        co_await discarding;
        std::rethrow_exception(failedSave);
    }

    QHash<QUuid, QString> hostNames;
    for (const QList<Host> hosts = context.all<Host>(); const Host& host : hosts)
        hostNames.insert(host.id, host.displayName());
    auto storingPasswords =
        inBackground([passwords = plan.passwords, hostNames] { return storePasswords(passwords, hostNames); });
    const Stored passwords = co_await storingPasswords;
    report.passwords = int(passwords.ids.size());
    report.failures += passwords.failures;

    saveSettings(plan.settings, report);
    co_return report;
}

QCoro::Task<ImportReport> importPayload(VaultPayload payload, VaultContents kinds, ModelContext& context)
{
    auto looking = localSnapshot(context, kinds);
    const VaultMerge::Local local = co_await looking;
    auto applying = apply(VaultMerge::plan(payload, local, kinds), context);
    co_return co_await applying;
}

} // namespace qm::VaultService
