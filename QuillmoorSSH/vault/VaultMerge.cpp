/*
 * Works out what an import would change on this device, without changing anything itself.
 * planned() matches keys first, because hosts refer to them, then goes on to hosts, known hosts,
 * passwords and settings, translating ids of the file into local ones through the maps made on the
 * way. plan() keeps the records to be written; count() takes the same path but has hosts and known
 * hosts merely counted, so the two agree. The indexes and matches hold pointers into lists, which
 * must stay alive and unchanged while they are used.
 */
#include "QuillmoorSSH/vault/VaultMerge.h"

#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/connection/KnownHostConsistency.h"
#include "QuillmoorSSH/openssh/KeyFileInfo.h"
#include "QuillmoorSSH/records/SyncMerge.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <functional>

namespace qm::VaultMerge {
namespace {

/// From an id of the file to the id on this device.
using IdMap = QHash<QUuid, QUuid>;

// An id without a counterpart becomes none, so that no record refers to something that is not
// there.
std::optional<QUuid> remapped(const std::optional<QUuid>& id, const IdMap& map)
{
    return id && map.contains(*id) ? std::optional(map[*id]) : std::nullopt;
}

/// The first record for each key. The pointers lead into the list.
template <typename Record, typename KeyOf>
auto indexed(const QList<Record>& records, KeyOf keyOf)
{
    QHash<std::decay_t<std::invoke_result_t<KeyOf, const Record&>>, const Record*> index;
    // Inserting replaces an earlier entry, so going backwards leaves the first record: for A1, B,
    // A2 with A1 and A2 sharing a key, A2 goes in first and A1 takes its place.
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        index.insert(std::invoke(keyOf, *record), &*record);
    return index;
}

template <typename Record>
QList<Record> withoutRepeatedIds(const QList<Record>& records)
{
    const auto first = indexed(records, &Record::id);
    // Most files repeat none, and a copy of a large catalogue would cost as much as the catalogue.
    if (first.size() == records.size())
        return records;
    QList<Record> unique;
    for (const Record& record : records) {
        // The address tells the first record from a later one with the same id, even if their
        // contents are equal.
        if (first[record.id] == &record)
            unique.append(record);
    }
    return unique;
}

QStringList sorted(const QSet<QString>& texts)
{
    QStringList list = texts.values();
    // Composed and decomposed forms of a letter sort alike. Code points are compared because
    // UTF-16 units would put characters above U+FFFF before those from U+E000 on.
    std::ranges::sort(
        list, {}, [](const QString& text) { return text.normalized(QString::NormalizationForm_C).toStdU32String(); });
    return list;
}

// The fingerprint is computed from the private key itself, not taken from the file's record, so a
// secret cannot end up with a key it does not belong to. Material that cannot be read belongs to
// none.
bool isSecretOf(const PrivateKeyMaterial& material, const VaultKey& key)
{
    try {
        return KeyFileInfo(material.openSSH.view()).fingerprint == SyncMerge::trimmedSpaces(key.fingerprint);
    } catch (const KeyMaterialError&) {
        return false;
    }
}

// Finds the local key for each key of the file, by id and then by fingerprint. A key without a
// match is added only if it brings its secret; otherwise it stays out of the map, and planHosts()
// reports it as missing where a host wants it.
IdMap planKeys(const QList<VaultKey>& imported, const Local& local, bool withSecrets, Plan& plan)
{
    const auto fingerprintOf = [](const VaultKey& key) { return SyncMerge::trimmedSpaces(key.fingerprint); };
    const auto byId = indexed(local.keys, &VaultKey::id);
    const auto byFingerprint = indexed(local.keys, fingerprintOf);
    QSet<QUuid> incomplete = local.keysWithoutMaterial;

    IdMap map;
    for (const VaultKey& key : withoutRepeatedIds(imported)) {
        const VaultKey* match = byId.value(key.id);
        // Without the check for an empty fingerprint, unrelated keys that lack one would match
        // each other.
        if (!match && !fingerprintOf(key).isEmpty())
            match = byFingerprint.value(fingerprintOf(key));
        const bool bringsSecret = withSecrets && key.material;

        if (match) {
            map[key.id] = match->id;
            // remove() comes last because it changes the set: it succeeds once for each local key,
            // so a second key of the file with the same match does not complete it again. The
            // local record keeps its other fields and gains only the material.
            if (bringsSecret && isSecretOf(*key.material, *match) && incomplete.remove(match->id))
                plan.completedKeys.emplace_back(*match).material = key.material;
        } else if (bringsSecret) {
            map[key.id] = key.id;
            plan.newKeys.append(key);
        }
    }
    return map;
}

/// Groups and tags match by id or name; imported ones of the same name become one.
template <typename Record>
IdMap planNamed(const QList<Record>& imported, const QList<Record>& local, QList<Record>& added)
{
    const auto nameOf = [](const Record& record) { return SyncMerge::normalizedName(record.name); };
    const auto byId = indexed(local, &Record::id);
    auto byName = indexed(local, nameOf);

    IdMap map;
    // The list is held for the whole loop, since byName may point to records in it.
    for (const QList<Record> records = withoutRepeatedIds(imported); const Record& record : records) {
        // The id goes before the name, so a group renamed on one side is still recognised.
        const Record* match = byId.value(record.id, byName.value(nameOf(record)));
        if (!match) {
            // Later records of that name now find this one. If ids 1 and 2 share a new name, only
            // 1 is added, and the map sends both to 1.
            match = byName[nameOf(record)] = &record;
            added.append(record);
        }
        map[record.id] = match->id;
    }
    return map;
}

QString matchKey(const VaultHost& host)
{
    return SyncMerge::hostKey(host.name, host.address, host.port, host.user);
}

/// What becomes of one host of the file.
struct HostMatch {
    const VaultHost* imported;
    /// None for a new host.
    const VaultHost* local = nullptr;
    /// Of all the hosts that have one counterpart, at most one updates it.
    bool updates = false;
};

/// The matches lead into the hosts, which must have no repeated ids.
QList<HostMatch> matchHosts(const QList<VaultHost>& hosts, const QList<VaultHost>& local)
{
    const auto importedById = indexed(hosts, &VaultHost::id);
    const auto localById = indexed(local, &VaultHost::id);
    const auto localByKey = indexed(local, matchKey);

    const auto counterpartOf = [&](const VaultHost& host) -> const VaultHost* {
        // The same id settles the matter, whatever has become of the name or address.
        if (localById.contains(host.id))
            return localById[host.id];
        const QString key = matchKey(host);
        // A host with an empty key can be matched by its id alone.
        const VaultHost* lookAlike = key.isEmpty() ? nullptr : localByKey.value(key);
        // The file may know that host by its id, under another name or address: then this one is a different host.
        const VaultHost* claimant = lookAlike ? importedById.value(lookAlike->id) : nullptr;
        // Say the local host 1 is "web", and the file has 1 renamed to "db" and 2 called "web".
        // Host 2 looks like the local one, but the file's host 1 claims it under another key, so 2
        // is new and 1 is the counterpart.
        return claimant && matchKey(*claimant) != key ? nullptr : lookAlike;
    };

    QList<HostMatch> matches;
    QHash<const VaultHost*, qsizetype> newest;
    for (const VaultHost& host : hosts) {
        const VaultHost* counterpart = counterpartOf(host);
        if (counterpart) {
            // The time to beat is that of the best candidate so far, or else of the local host.
            // With a local time of 10 and candidates at 12, 11 and 15, the first and the third win
            // in turn and only the third updates. An equal time does not win.
            const Date toBeat = newest.contains(counterpart) ? matches[newest[counterpart]].imported->updatedAt
                                                             : counterpart->updatedAt;
            // The index of the match about to be appended, so this must come before the append.
            if (host.updatedAt > toBeat)
                newest[counterpart] = matches.size();
        }
        matches.append(HostMatch{&host, counterpart});
    }
    for (const qsizetype index : std::as_const(newest))
        matches[index].updates = true;
    return matches;
}

/// Without the records kept, the hosts are only counted.
void planHosts(const VaultPayload& payload, const Local& local, const QList<HostMatch>& matches, const IdMap& keys,
               bool keepsRecords, Plan& plan, Counts& counts)
{
    const IdMap groups = planNamed(payload.groups, local.groups, plan.newGroups);
    const IdMap tags = planNamed(payload.tags, local.tags, plan.newTags);
    // The new groups are copies from the file and still carry its key ids.
    for (VaultGroup& group : plan.newGroups)
        group.keyID = remapped(group.keyID, keys);

    const auto fileKeys = indexed(payload.keys, &VaultKey::id);
    QSet<QString> missingKeys;
    for (const HostMatch& match : matches) {
        VaultHost host = *match.imported;
        host.groupID = remapped(host.groupID, groups);
        // Tags without a counterpart go first; looking them up below would give null ids.
        host.tagIDs.removeIf([&](const QUuid& id) { return !tags.contains(id); });
        for (QUuid& id : host.tagIDs)
            id = tags[id];
        host.keyID = remapped(host.keyID, keys);
        // The id is taken from the imported record, because the one in the copy has just been
        // remapped to none. A missing key is reported even if its host turns out unchanged.
        if (const std::optional<QUuid>& wanted = match.imported->keyID; wanted && !host.keyID) {
            missingKeys.insert(fileKeys.contains(*wanted) ? fileKeys[*wanted]->name : uuidString(*wanted));
            // An existing host keeps the key it has here; a new one is left without.
            host.keyID = match.local ? match.local->keyID : std::nullopt;
        }

        if (!match.local) {
            ++counts.newHosts;
            if (keepsRecords)
                plan.newHosts.append(host);
        } else if (match.updates) {
            ++counts.updatedHosts;
            // The file's values replace the local ones under the local id, so the record is
            // updated and not doubled.
            if (keepsRecords)
                plan.updatedHosts.emplace_back(host).id = match.local->id;
        } else {
            // The file's host is no newer than the local one, or another host of the file updates
            // it.
            ++plan.unchangedHosts;
        }
    }
    plan.missingKeys = sorted(missingKeys);
}

KnownHostRecord recordOf(const VaultKnownHost& known)
{
    return {known.hostPattern, known.publicKey, known.source};
}

/// Only a pattern that gains records can come to contradict itself, and only with two records or more.
QStringList newlyConflicted(const QList<VaultKnownHost>& local, const QList<const VaultKnownHost*>& added)
{
    QHash<QString, qsizetype> counts;
    for (const VaultKnownHost* known : added)
        ++counts[known->hostPattern];
    for (const VaultKnownHost& known : local) {
        // Local records count only for patterns that gain something: one local and one added make
        // 2 and are examined, while a single added record makes 1 and is skipped.
        if (const auto count = counts.find(known.hostPattern); count != counts.end())
            ++*count;
    }
    QHash<QString, QList<KnownHostRecord>> before, after;
    for (const VaultKnownHost& known : local) {
        if (counts.value(known.hostPattern) > 1) {
            before[known.hostPattern].append(recordOf(known));
            after[known.hostPattern].append(recordOf(known));
        }
    }
    for (const VaultKnownHost* known : added) {
        if (counts.value(known->hostPattern) > 1)
            after[known->hostPattern].append(recordOf(*known));
    }
    QSet<QString> patterns;
    for (const auto& [pattern, records] : after.asKeyValueRange()) {
        // A pattern that was in conflict before the import is not reported again. One without
        // local records is compared with an empty list.
        if (KnownHostConsistency::isConflicted(records) && !KnownHostConsistency::isConflicted(before.value(pattern)))
            patterns.insert(pattern);
    }
    return sorted(patterns);
}

/// The identity of a record, as a digest: a large catalogue would hold the texts of its keys once more.
QByteArray knownHostDigest(const VaultKnownHost& known)
{
    const QString key = SyncMerge::knownHostKey(known.hostPattern, known.publicKey);
    // An empty key keeps an empty digest instead of being hashed, so that planKnownHosts() can
    // recognise the record and leave it out.
    return key.isEmpty() ? QByteArray() : QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
}

void planKnownHosts(const QList<VaultKnownHost>& imported, const QList<VaultKnownHost>& local, bool keepsRecords,
                    Plan& plan, Counts& counts)
{
    QSet<QByteArray> present;
    QSet<QUuid> takenIds;
    for (const VaultKnownHost& known : local) {
        present.insert(knownHostDigest(known));
        takenIds.insert(known.id);
    }

    // Held here because the pointers in added lead into it until the conflicts have been worked
    // out.
    const QList<VaultKnownHost> records = withoutRepeatedIds(imported);
    QList<const VaultKnownHost*> added;
    for (const VaultKnownHost& record : records) {
        const QByteArray digest = knownHostDigest(record);
        if (digest.isEmpty() || present.contains(digest))
            continue;
        // A record that the file repeats under another id is thereby added once.
        present.insert(digest);
        added.append(&record);
        if (!keepsRecords)
            continue;
        // A replacement id is derived from the old id and the record's key, not drawn at random,
        // so planning the same file against the same records gives the same ids.
        VaultKnownHost& known = plan.newKnownHosts.emplace_back(record);
        // Under a stored record's id it would replace a trusted key unnoticed.
        while (takenIds.contains(known.id))
            known.id = QUuid::createUuidV5(known.id, SyncMerge::knownHostKey(known.hostPattern, known.publicKey));
        // Ids given out here are taken as well, so two records of the file cannot end up with the
        // same one.
        takenIds.insert(known.id);
    }
    // Taken from added, since the plan holds no records when they are only counted.
    counts.newKnownHosts = added.size();
    plan.newlyConflicted = newlyConflicted(local, added);
}

/// A host that the import writes takes the file's password; any other only when it has none.
void planPasswords(const VaultPayload& payload, const Local& local, const QList<HostMatch>& matches, bool writesHosts,
                   Plan& plan)
{
    // An empty password is passed over and never clears a stored one. A password already planned
    // counts as present, so without replaces the first offer stands.
    const auto offer = [&](const QUuid& importedId, const QUuid& localId, bool replaces) {
        const Secret password = payload.passwords.value(importedId);
        const bool hasOne = local.hostsWithPassword.contains(localId) || plan.passwords.contains(localId);
        if (!password.isEmpty() && (replaces || !hasOne))
            plan.passwords[localId] = password;
    };
    // A file of passwords alone lists no hosts, so only their ids can tell where they belong.
    for (const VaultHost& host : local.hosts)
        offer(host.id, host.id, false);
    // These offers come second, so a host that updates its counterpart overrides what the loop
    // above planned for it. A new host gets its password only when hosts are written too;
    // otherwise there would be no record for it to belong to.
    for (const HostMatch& match : matches) {
        if (match.local)
            offer(match.imported->id, match.local->id, writesHosts && match.updates);
        else if (writesHosts)
            offer(match.imported->id, match.imported->id, true);
    }
}

/// Counts only what it does not keep.
Plan planned(const VaultPayload& payload, const Local& local, const VaultContents& selected, bool keepsRecords,
             Counts& counts)
{
    // A kind must be both chosen by the user and declared in the file's contents; records of an
    // undeclared kind are not imported.
    const auto wants = [&](VaultContent kind) { return selected.contains(kind) && payload.contents.contains(kind); };

    Plan result;
    // Matched even when private keys are not wanted, because hosts may refer to keys that are
    // already on this device.
    const IdMap keys = planKeys(payload.keys, local, wants(VaultContent::privateKeys), result);
    // The matches point into this list, so it has to live as long as they do.
    const QList<VaultHost> hosts = withoutRepeatedIds(payload.hosts);
    const QList<HostMatch> matches = matchHosts(hosts, local.hosts);
    if (wants(VaultContent::hosts))
        planHosts(payload, local, matches, keys, keepsRecords, result, counts);
    if (wants(VaultContent::knownHosts))
        planKnownHosts(payload.knownHosts, local.knownHosts, keepsRecords, result, counts);
    if (wants(VaultContent::passwords))
        planPasswords(payload, local, matches, wants(VaultContent::hosts), result);
    if (wants(VaultContent::settings))
        result.settings = payload.settings;
    return result;
}

} // namespace

bool Plan::isEmpty() const
{
    // Unchanged hosts, missing keys and new conflicts are things to report, not things to write,
    // so a plan with nothing else is empty.
    return newGroups.isEmpty() && newTags.isEmpty() && newKeys.isEmpty() && completedKeys.isEmpty() &&
           newHosts.isEmpty() && updatedHosts.isEmpty() && newKnownHosts.isEmpty() && passwords.isEmpty() &&
           settings.isEmpty();
}

bool Counts::isEmpty() const
{
    return newGroups + newTags + newKeys + newHosts + updatedHosts + newKnownHosts + passwords + settings == 0;
}

Plan plan(const VaultPayload& payload, const Local& local, const VaultContents& selected)
{
    Counts counts;
    return planned(payload, local, selected, true, counts);
}

Counts count(const VaultPayload& payload, const Local& local, const VaultContents& selected)
{
    Counts counts;
    // Hosts and known hosts are counted during the planning, as their records are not kept. The
    // other figures are taken from the plan below.
    const Plan plan = planned(payload, local, selected, false, counts);
    counts.newGroups = plan.newGroups.size();
    counts.newTags = plan.newTags.size();
    // A local key that gains its secret counts like a new one: two new keys and one completed give
    // 3.
    counts.newKeys = plan.newKeys.size() + plan.completedKeys.size();
    counts.unchangedHosts = plan.unchangedHosts;
    counts.passwords = plan.passwords.size();
    counts.settings = plan.settings.size();
    counts.newlyConflicted = plan.newlyConflicted;
    counts.missingKeys = plan.missingKeys;
    return counts;
}

} // namespace qm::VaultMerge
