/*
 * Plants pairs of records that differ only in details such as case, lets StoreDedupe merge them
 * and checks what is left. The older record of a pair has to survive and take over what only the
 * newer one had, including its password and key. Records go into the model context and secrets
 * into the key store, so both are checked. A second run over the merged data must find nothing
 * more, and then the planted hosts, tags and groups are removed.
 */
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

namespace qm::selftest {

namespace {

// Stored only for the newer host at first. Finding it under the older host's id afterwards proves
// that the merge moved it.
constexpr auto password = "tq-lorn";
constexpr double hour = 3600;

/// What two devices have each made before they met.
struct Duplicates {
    // Members are initialized before this body runs, so the ids of tags, groups and key can be
    // used here although they are declared further down.
    explicit Duplicates(const SSHKeyRef& testKey)
    {
        key.kindRaw = testKey.kindRaw;
        key.fingerprint = testKey.fingerprint;
        key.publicKeyOpenSSH = testKey.publicKeyOpenSSH;
        // Dated an hour ahead so that the test key is the older of the two and survives. The
        // shared fingerprint marks them as the same key.
        key.createdAt = Date::now().plus(hour);

        // Sets the order by age: these two lie an hour back, while the newer host and group stay
        // as constructed.
        olderHost.createdAt = olderGroup.createdAt = Date::now().plus(-hour);
        olderHost.tagIDs = {firstTag.id};
        olderHost.groupID = olderGroup.id;
        newerHost.tagIDs = {secondTag.id};
        newerHost.groupID = newerGroup.id;
        // Color and key are set only on the newer host, so the survivor can have them only from
        // the merge.
        newerHost.colorHex = "#FF0000";
        newerHost.keyID = key.id;
    }

    SSHKeyRef key{"Dublette"};
    Tag firstTag{"Sync-Test"};
    // Differs from the first tag in case and by a space at the end, and still has to count as the
    // same.
    Tag secondTag{"sync-test "};
    HostGroup olderGroup{"Sync-Gruppe"};
    HostGroup newerGroup{"SYNC-gruppe"};
    Host olderHost{"Sync-Host", "sync.example", 22, "u"};
    Host newerHost{"Sync-Host", "SYNC.example", 22, "u"};
};

// Needs a test key id that is set, which the caller has checked. Ids are noted before anything is
// saved under them, so an error in between leaves no entry unlisted.
void plant(SelfTest& test, const Duplicates& made, const KnownHost& knownHostCopy)
{
    test.createdKeychainKeys << made.key.id;
    test.createdPasswordHosts << made.olderHost.id << made.newerHost.id;
    // The duplicate gets a copy of the real private key under its own id, so that the merge has an
    // entry to delete.
    KeyStore::saveKey(KeyStore::loadKey(*test.testKeyID), made.key.id, made.key.name);
    KeyStore::savePassword(Secret(password), made.newerHost.id, made.newerHost.name);

    // The records have different types, so the fold expression makes one insert call for each, in
    // the order given.
    const auto insert = [&](const auto&... records) { (test.context().insert(records), ...); };
    test.context().transaction([&] {
        insert(made.key, made.firstTag, made.secondTag, made.olderGroup, made.newerGroup, made.olderHost,
               made.newerHost, knownHostCopy);
    });
}

// Names both ids of each pair, so it does not matter which of the two the merge has kept.
void clearAway(ModelContext& context, const Duplicates& made)
{
    context.remove<Host>({made.olderHost.id, made.newerHost.id});
    context.remove<Tag>({made.firstTag.id, made.secondTag.id});
    context.remove<HostGroup>({made.olderGroup.id, made.newerGroup.id});
}

template <typename Record>
QString nameOf(const ModelContext& context, const std::optional<QUuid>& id)
{
    const std::optional<Record> record = context.get<Record>(id);
    return record ? record->name : "-";
}

void checkHost(SelfTest& test, const Duplicates& made)
{
    const ModelContext& context = test.context();
    // Both hosts were planted under this name, so 2 means that nothing was merged and 0 that both
    // are gone.
    const qsizetype count = std::ranges::count(context.all<Host>(), made.olderHost.name, &Host::name);
    // An empty host stands in for a missing one, so the check below fails with details instead of
    // reading nothing.
    const Host host = test.findHost(made.olderHost.name).value_or(Host());
    // The newer host pointed to the duplicate key, which is merged away too, so the reference has
    // to end up at the test key. The two tags become one, and since either may survive only their
    // number is checked.
    test.check("Sync: älterer Host bleibt, Felder ergänzt",
               count == 1 && host.id == made.olderHost.id && host.colorHex == made.newerHost.colorHex &&
                   host.keyID == test.testKeyID && host.groupID == made.olderGroup.id && host.tagIDs.size() == 1,
               QString("n=%1 farbe=%2 key=%3 gruppe=%4 tags=%5")
                   .arg(QString::number(count), host.colorHex, nameOf<SSHKeyRef>(context, host.keyID),
                        nameOf<HostGroup>(context, host.groupID), QString::number(host.tagIDs.size())));
    test.check("Sync: Passwort zum verbliebenen Host übernommen",
               KeyStore::loadPassword(made.olderHost.id) == Secret(password) &&
                   !KeyStore::exists(KeyStore::passwordService, uuidString(made.newerHost.id)));
    // The id of the removed host must still lead to the remaining one.
    test.check("Sync: offene Tabs folgen dem verbliebenen Host",
               StoreDedupe::resolveMergedID(made.newerHost.id) == made.olderHost.id);
}

void checkKey(SelfTest& test, const SSHKeyRef& duplicate)
{
    // Counts by fingerprint, which original and duplicate share: 2 before the merge, 1 after it.
    const QList<SSHKeyRef> keys = test.context().all<SSHKeyRef>();
    test.check("Sync: Key-Dublette samt Schlüsselbund-Eintrag weg, Original lesbar",
               !KeyStore::exists(KeyStore::keyService, uuidString(duplicate.id)) && isTestKeyReadable(test) &&
                   std::ranges::count(keys, duplicate.fingerprint, &SSHKeyRef::fingerprint) == 1);
}

void checkKnownHost(SelfTest& test, const QString& pattern)
{
    QStringList sources;
    for (const KnownHostRecord& record : KeyService::knownHostRecords(pattern, test.context()))
        sources << record.source;
    // Comparing the whole list checks the number too: a second record for the pattern would add a
    // second source and fail.
    test.check("Sync: Known-Host-Dublette weg, Import bestätigt TOFU",
               sources == QStringList{KnownHostRecord::importSource}, sources.join(','));
}

} // namespace

// The record is taken by value, so it lives in the coroutine and stays valid across the waits.
QCoro::Task<> checkDuplicateMerge(SelfTest& test, KnownHost knownHostCopy)
{
    const std::optional<SSHKeyRef> testKey = test.context().get<SSHKeyRef>(test.testKeyID);
    if (!testKey || !isTestKeyReadable(test)) {
        test.check("Sync: Test-Key lesbar", false);
        co_return;
    }
    const Duplicates made(*testKey);
    plant(test, made, knownHostCopy);

    const DedupeReport first = co_await StoreDedupe::run(test.context());
    // Each of the five kinds was planted as one pair, so one merge of each is expected, no more
    // and no less.
    const DedupeReport oneOfEach{.keys = 1, .tags = 1, .groups = 1, .hosts = 1, .knownHosts = 1};
    test.check("Sync: Dubletten zusammengeführt (je eine)", first == oneOfEach, first.description());
    checkHost(test, made);
    checkKey(test, made.key);
    checkKnownHost(test, knownHostCopy.hostPattern);

    const DedupeReport second = co_await StoreDedupe::run(test.context());
    test.check("Sync: zweiter Lauf ändert nichts", second.total() == 0);
    clearAway(test.context(), made);
}

} // namespace qm::selftest
