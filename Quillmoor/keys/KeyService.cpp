/*
 * Keeps the records of SSH keys in the store in step with their secrets in the keyring, and looks
 * up and adds known host keys. The keyring account is the record's id as text, which ties the two
 * together. They share no transaction, so importKey and deleteKey both change the keyring first
 * and undo that step when the store fails.
 */
#include "Quillmoor/keys/KeyService.h"

#include "Quillmoor/keys/KeyComment.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/KeyFileInfo.h"

namespace qm::KeyService {
namespace {

QList<KnownHost> entriesHolding(const HostKeyInfo& key, const QString& pattern, const ModelContext& context)
{
    QList<KnownHost> holding;
    for (const QList<KnownHost> entries = context.all<KnownHost>(); const KnownHost& entry : entries) {
        // The pattern must match letter for letter, wildcards included. A stored line that does
        // not parse gives nullopt, which equals no key.
        if (entry.hostPattern == pattern && HostKeyInfo::parse(entry.publicKey) == key)
            holding.append(entry);
    }
    return holding;
}

} // namespace

Failure Failure::duplicate(const QString& name)
{
    return Failure(Tr::tr("Dieser Key ist schon vorhanden (%1).").arg(name));
}

QList<KnownHostRecord> knownHostRecords(const QString& pattern, const ModelContext& context)
{
    QList<KnownHostRecord> records;
    for (const QList<KnownHost> entries = context.all<KnownHost>(); const KnownHost& entry : entries) {
        if (entry.hostPattern == pattern)
            records.append({entry.hostPattern, entry.publicKey, entry.source});
    }
    return records;
}

bool addKnownHost(const KnownHostRecord& record, ModelContext& context)
{
    const std::optional<HostKeyInfo> key = HostKeyInfo::parse(record.openSSH);
    if (!key)
        return false;

    const QList<KnownHost> holding = entriesHolding(*key, record.hostPattern, context);
    if (holding.isEmpty()) {
        // Stores the fields of the parsed key, not the line as it came in.
        context.insert(KnownHost(record.hostPattern, key->type, key->openSSH, key->fingerprint, record.source));
    } else if (record.source == KnownHostRecord::importSource) {
        // One transaction for all the entries, as several may hold the same key.
        context.transaction([&] {
            for (const KnownHost& entry : holding)
                context.update<KnownHost>(entry.id, [&](KnownHost& stored) { stored.source = record.source; });
        });
    }
    // The list dates from before the insert, so empty still means that the key was new.
    return holding.isEmpty();
}

std::optional<SSHKeyRef> findKey(const QString& fingerprint, const ModelContext& context)
{
    const QList<SSHKeyRef> keys = context.all<SSHKeyRef>();
    const auto found = std::ranges::find(keys, fingerprint, &SSHKeyRef::fingerprint);
    return found == keys.end() ? std::nullopt : std::optional(*found);
}

SSHKeyRef importKey(const PrivateKeyMaterial& material, const KeyFileInfo& info, const QString& name,
                    ModelContext& context)
{
    SSHKeyRef key(name.isEmpty() ? displayName(info.kind) : name);
    key.kindRaw = rawValue(info.kind);
    // The comment becomes one word while the record keeps its name: "My key" is written as
    // "My-key" here.
    key.publicKeyOpenSSH = info.publicKeyOpenSSH + ' ' + keyComment(key.name);
    key.fingerprint = info.fingerprint;
    key.hasPassphrase = info.encrypted;

    // The secret goes first: if this throws, no record has been made that would point to a missing
    // secret.
    KeyStore::saveKey(material, key.id, key.name);
    try {
        context.insert(key);
    } catch (const StoreError&) {
        try {
            KeyStore::remove(KeyStore::keyService, uuidString(key.id));
        } catch (const KeyStore::Failure&) {
            // A secret without a record does no harm, and the failed save is what the user needs to hear of.
        }
        // The inner handler has ended by now, so this passes on the StoreError and not the
        // keyring's failure.
        throw;
    }
    return key;
}

SSHKeyRef importNewKey(const PrivateKeyMaterial& material, const KeyFileInfo& info, const QString& name,
                       ModelContext& context)
{
    // Looked up before the keyring is touched, so a duplicate leaves no secret behind.
    if (const std::optional<SSHKeyRef> stored = findKey(info.fingerprint, context))
        throw Failure::duplicate(stored->name);
    return importKey(material, info, name, context);
}

void deleteKey(const SSHKeyRef& key, ModelContext& context)
{
    const QString account = uuidString(key.id);
    // Secret and label are read before the removal, since they are all that the handler below can
    // restore from.
    const std::optional<Secret> secret = KeyStore::readIfPresent(KeyStore::keyService, account);
    const std::optional<QString> label = KeyStore::label(KeyStore::keyService, account);
    KeyStore::remove(KeyStore::keyService, account);
    try {
        context.remove<SSHKeyRef>(key.id);
    } catch (const StoreError&) {
        // A key that had no secret on this computer needs nothing put back. The old label is used
        // again where there was one.
        if (secret)
            KeyStore::save(KeyStore::keyService, account, *secret, label.value_or(key.name));
        throw;
    }
}

} // namespace qm::KeyService
