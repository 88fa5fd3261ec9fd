#pragma once

#include "QuillmoorSSH/vault/VaultPayload.h"

#include <QSet>

/// Works out what an import would do to this device's data. It only ever adds and updates.
namespace qm::VaultMerge {

/// What this device holds. Where two records match alike, the earlier one counts.
struct Local {
    QList<VaultGroup> groups;
    QList<VaultTag> tags;
    QList<VaultHost> hosts;
    QList<VaultKey> keys;
    QList<VaultKnownHost> knownHosts;
    /// Those that have a saved password, or may have one for all that the keyring tells.
    QSet<QUuid> hostsWithPassword;
    /// Those whose secret is known to be missing, as after a sync, which carries only the records.
    QSet<QUuid> keysWithoutMaterial;
};

/// Every id in it is the one that the record has, or will have, on this device.
struct Plan {
    QList<VaultGroup> newGroups;
    QList<VaultTag> newTags;
    QList<VaultKey> newKeys;
    QList<VaultHost> newHosts;
    QList<VaultHost> updatedHosts;
    int unchangedHosts = 0;
    QList<VaultKnownHost> newKnownHosts;
    /// The host patterns whose keys contradict each other only after the import.
    QStringList newlyConflicted;
    QMap<QUuid, Secret> passwords;
    /// The names of keys that imported hosts use and that this device will not have.
    QStringList missingKeys;
    QMap<QString, VaultSetting> settings;
    /// Local keys with the secret that they lacked.
    QList<VaultKey> completedKeys;

    /// Whether there is nothing to write.
    bool isEmpty() const;

    bool operator==(const Plan&) const = default;
};

/// How many records a plan would write, for a preview: a large file's records are not held a second time for it.
struct Counts {
    qsizetype newGroups = 0;
    qsizetype newTags = 0;
    /// With the local keys that gain their secret.
    qsizetype newKeys = 0;
    qsizetype newHosts = 0;
    qsizetype updatedHosts = 0;
    qsizetype unchangedHosts = 0;
    qsizetype newKnownHosts = 0;
    qsizetype passwords = 0;
    qsizetype settings = 0;
    QStringList newlyConflicted;
    QStringList missingKeys;

    bool isEmpty() const;
};

/// Looks at those of the selected kinds that the payload holds.
Plan plan(const VaultPayload& payload, const Local& local, const VaultContents& selected);
/// The same plan, counted.
Counts count(const VaultPayload& payload, const Local& local, const VaultContents& selected);

} // namespace qm::VaultMerge
