/*
 * Converts records between their stored and their exported form, in both directions. Fields with
 * the same name on both sides are tied into tuples of references, and assigning one tuple to the
 * other copies them by position. Fields that are named differently are set by hand in each
 * direction.
 */
#include "Quillmoor/vault/VaultRecords.h"

#include <tuple>

namespace qm {
namespace {

// The fields that a stored record and its exported form have under the same name.

auto groupFields(auto& group)
{
    // Both sides go through this one list, so the order cannot drift apart. A field added here
    // must exist in both types; a const source simply yields const references.
    return std::tie(group.id, group.name, group.defaultUser, group.keyID, group.tmuxDefault, group.sortIndex,
                    group.createdAt);
}

auto hostFields(auto& host)
{
    return std::tie(host.id, host.name, host.address, host.port, host.user, host.keyID, host.groupID, host.tagIDs,
                    host.colorHex, host.startCommand, host.legacyAlgorithms, host.fontSize, host.themeName,
                    host.sortIndex, host.createdAt, host.updatedAt, host.lastConnectedAt);
}

auto keyFields(auto& key)
{
    return std::tie(key.id, key.name, key.publicKeyOpenSSH, key.fingerprint, key.hasPassphrase, key.createdAt);
}

auto knownHostFields(auto& known)
{
    return std::tie(known.id, known.hostPattern, known.keyType, known.publicKey, known.fingerprint, known.source,
                    known.addedAt, known.deviceName);
}

} // namespace

VaultGroup toVault(const HostGroup& group)
{
    VaultGroup record;
    groupFields(record) = groupFields(group);
    return record;
}

HostGroup fromVault(const VaultGroup& group)
{
    HostGroup record;
    groupFields(record) = groupFields(group);
    return record;
}

VaultTag toVault(const Tag& tag)
{
    return {tag.id, tag.name};
}

Tag fromVault(const VaultTag& tag)
{
    // The id is overwritten afterwards, so that the tag keeps its exported identity and hosts'
    // tagIDs still find it.
    Tag record(tag.name);
    record.id = tag.id;
    return record;
}

VaultHost toVault(const Host& host)
{
    // These three are named differently and lie outside hostFields, so the assignment below leaves
    // them alone. A new field of this sort needs a line in fromVault as well.
    VaultHost record{.authMethod = host.authMethodRaw, .tmuxMode = host.tmuxModeRaw, .detectedOS = host.detectedOSRaw};
    hostFields(record) = hostFields(host);
    return record;
}

Host fromVault(const VaultHost& host)
{
    Host record;
    hostFields(record) = hostFields(host);
    record.authMethodRaw = host.authMethod;
    record.tmuxModeRaw = host.tmuxMode;
    record.detectedOSRaw = host.detectedOS;
    return record;
}

VaultKey toVault(const SSHKeyRef& key)
{
    // The secret in `material` is not filled in here; only the descriptive fields are copied.
    VaultKey record{.kind = key.kindRaw};
    keyFields(record) = keyFields(key);
    return record;
}

SSHKeyRef fromVault(const VaultKey& key)
{
    SSHKeyRef record;
    keyFields(record) = keyFields(key);
    record.kindRaw = key.kind;
    return record;
}

VaultKnownHost toVault(const KnownHost& knownHost)
{
    VaultKnownHost record;
    knownHostFields(record) = knownHostFields(knownHost);
    return record;
}

KnownHost fromVault(const VaultKnownHost& knownHost)
{
    KnownHost record;
    knownHostFields(record) = knownHostFields(knownHost);
    return record;
}

} // namespace qm
