/*
 * Collects records, settings and secrets for an export, and the state of this device for comparing
 * a file with it. Both entry points read the store outside their background lambdas and leave the
 * slow keyring to those, which work on copied lists. A secret that cannot be read does not end the
 * work: an export lists its owner as skipped, and a snapshot counts as present what the keyring
 * cannot tell.
 */
#include "Quillmoor/exports/KeyringBatch.h"
#include "Quillmoor/exports/VaultRecords.h"
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Uuid.h"

namespace qm::VaultService {
namespace {

// The element type follows from the toVault() overload for T, so a new record type needs such an
// overload first. Taking a list already read lets localSnapshot() convert in the background.
template <typename T>
auto exported(const QList<T>& stored)
{
    QList<decltype(toVault(T()))> records;
    records.reserve(stored.size());
    for (const T& record : stored)
        records.append(toVault(record));
    return records;
}

template <typename T>
auto exported(const ModelContext& context)
{
    return exported(context.all<T>());
}

// Fills only what kinds asks for: with passwords alone, neither hosts nor keys are included.
// contents records the choice, and withSecrets() goes by it later.
VaultPayload withoutSecrets(const VaultContents& kinds, const ModelContext& context)
{
    VaultPayload payload{.exportedAt = Date::now(), .device = ThisRun::deviceName(), .contents = kinds};
    // Hosts take the descriptions of their keys along, so that the other device can find its own copies.
    if (kinds.contains(VaultContent::hosts) || kinds.contains(VaultContent::privateKeys))
        payload.keys = exported<SSHKeyRef>(context);
    if (kinds.contains(VaultContent::hosts)) {
        payload.groups = exported<HostGroup>(context);
        payload.tags = exported<Tag>(context);
        payload.hosts = exported<Host>(context);
    }
    if (kinds.contains(VaultContent::knownHosts))
        payload.knownHosts = exported<KnownHost>(context);
    if (kinds.contains(VaultContent::settings)) {
        for (const char* key : settings::syncedKeys) {
            // A setting without a stored value is left out rather than written as a default.
            if (const std::optional<Preferences::Value> value = Preferences::standard().value(key))
                payload.settings[key] = *value;
        }
    }
    return payload;
}

/// The records that certainly have no secret: none, when the keyring cannot tell.
template <typename T>
QSet<QUuid> lackingSecret(const QList<T>& records, const QString& service, KeyringBatch& keyring)
{
    QSet<QString> accounts;
    // An empty result means that nothing is known to be missing, so withSecrets() tries every
    // host. With hosts A, B and C and an account for A only, the result is B and C.
    if (records.isEmpty() || keyring.failureOf([&] { accounts = KeyStore::accounts(service); }))
        return {};
    QSet<QUuid> ids;
    for (const T& record : records) {
        if (!accounts.contains(uuidString(record.id)))
            ids.insert(record.id);
    }
    return ids;
}

Export withSecrets(VaultPayload payload, const QList<Host>& hosts)
{
    KeyringBatch keyring;
    QStringList skipped;
    if (payload.contents.contains(VaultContent::privateKeys)) {
        // A key that cannot be read keeps its description in the payload and is named as skipped.
        for (VaultKey& key : payload.keys) {
            if (keyring.failureOf([&] { key.material = KeyStore::loadKey(key.id); }))
                skipped.append(key.name);
        }
    }
    if (payload.contents.contains(VaultContent::passwords)) {
        const QSet<QUuid> withoutPassword = lackingSecret(hosts, KeyStore::passwordService, keyring);
        for (const Host& host : hosts) {
            if (withoutPassword.contains(host.id))
                continue;
            // A failed read names the host as skipped, a missing or empty password is passed over
            // silently, and any other goes into the payload under the host's id.
            std::optional<Secret> password;
            if (keyring.failureOf([&] { password = KeyStore::loadPassword(host.id); }))
                skipped.append(host.displayName());
            else if (password && !password->isEmpty())
                payload.passwords[host.id] = *password;
        }
    }
    return {std::move(payload), skipped};
}

} // namespace

// The captures are evaluated before the background work starts, so store and settings are read
// here and only the keyring there. The hosts travel separately, since with passwords alone the
// payload holds none.
QCoro::Task<Export> exportPayload(VaultContents kinds, const ModelContext& context)
{
    return inBackground([payload = withoutSecrets(kinds, context), hosts = context.all<Host>()] {
        return withSecrets(payload, hosts);
    });
}

QCoro::Task<VaultMerge::Local> localSnapshot(const ModelContext& context, VaultContents kinds)
{
    // A kind not asked for gives an empty list, for which lackingSecret() does not ask the
    // keyring. Without passwords in kinds, every host thus ends up in hostsWithPassword.
    const QList<SSHKeyRef> keys =
        kinds.contains(VaultContent::privateKeys) ? context.all<SSHKeyRef>() : QList<SSHKeyRef>();
    const QList<Host> hosts = kinds.contains(VaultContent::passwords) ? context.all<Host>() : QList<Host>();
    auto asking = inBackground([keys, hosts] {
        KeyringBatch keyring;
        return std::pair(lackingSecret(keys, KeyStore::keyService, keyring),
                         lackingSecret(hosts, KeyStore::passwordService, keyring));
    });
    const std::pair<QSet<QUuid>, QSet<QUuid>> lacking = co_await asking;

    // The records are read only now, since the keyring may have waited long for its password; and they are copied
    // on another thread, which a large catalogue would keep the window waiting for.
    auto copying =
        inBackground([groups = context.all<HostGroup>(), tags = context.all<Tag>(), hosts = context.all<Host>(),
                      keys = context.all<SSHKeyRef>(), knownHosts = context.all<KnownHost>(), lacking] {
            VaultMerge::Local local{.groups = exported(groups),
                                    .tags = exported(tags),
                                    .hosts = exported(hosts),
                                    .keys = exported(keys),
                                    .knownHosts = exported(knownHosts),
                                    .keysWithoutMaterial = lacking.first};
            for (const VaultHost& host : std::as_const(local.hosts)) {
                if (!lacking.second.contains(host.id))
                    local.hostsWithPassword.insert(host.id);
            }
            return local;
        });
    co_return co_await copying;
}

} // namespace qm::VaultService
