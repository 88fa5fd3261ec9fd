/*
 * Checks where the run keeps its secrets and that it stays out of cloud sync, then how
 * contradictory host keys are handled. A foreign key for "Key-Host" must block the connection, and
 * removing that record must allow it again. This needs the test key, the host and one trusted
 * record, which is made by connecting if there is none. The trusted record is finally copied as an
 * import and passed to checkDuplicateMerge().
 */
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/selftest/WatchedTab.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/sync/CloudMode.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"

namespace qm::selftest {

namespace {

/// The place follows from the build; only the test key's item shows that the run's secrets are really kept there.
void checkKeyringPlace(SelfTest& test)
{
    const QString name = "Sync: Data-Protection-Schlüsselbund mit Access Group";
    const bool isKeyThere = test.testKeyID && KeyStore::exists(KeyStore::keyService, uuidString(*test.testKeyID));
    // Each branch reports the same check under the same name. The first two fail and say which
    // keyring is in use instead.
    if (!KeyStore::useDataProtection())
        test.check(name, false, "Login-Schlüsselbund (ohne iCloud)");
    else if (!KeyStore::accessGroup())
        test.check(name, false, "Data-Protection (Standardgruppe)");
    else
        test.check(name, KeyStore::accessGroup() == "9ZK4QW7LXB.quillmoorapp" && isKeyThere,
                   "Data-Protection mit Access Group, Key dort " + flagText(isKeyThere));
}

QString cloudModeText(const CloudMode& mode)
{
    switch (mode.kind) {
    case CloudMode::Kind::unavailable: return "unavailable";
    case CloudMode::Kind::off: return "off";
    case CloudMode::Kind::active: return "active";
    case CloudMode::Kind::failed: return "failed(" + mode.failure + ')';
    }
    // Reached only by a value outside the listed kinds; the switch has no default.
    return {};
}

void checkIsolation(SelfTest& test)
{
    // All four must hold for a sync, so one of them being off is enough to keep the run out.
    const bool wouldSync = ThisRun::cloudEnabled() && !ThisRun::isolatedRun() &&
                           defaultsBool(settings::syncSettings.key) && defaultsBool(settings::syncData.key);
    const CloudMode& mode = CloudMode::current();
    // The test for testKeyID comes first, so an unset id is never dereferenced.
    const bool isKeyShared =
        test.testKeyID && KeyStore::exists(KeyStore::keyService, uuidString(*test.testKeyID), true);
    test.check("Sync: Testlauf schreibt nicht in iCloud",
               !wouldSync && mode.kind == CloudMode::Kind::unavailable && !isKeyShared,
               cloudModeText(mode) + ", Key synchronisiert " + flagText(isKeyShared));
}

QList<KnownHostRecord> keyHostRecords(const SelfTest& test)
{
    return KeyService::knownHostRecords(knownHostsPattern(test.host("Key-Host")), test.context());
}

QCoro::Task<> trustKeyHost(SelfTest& test)
{
    const WatchedTab tab = openTab(test, "Key-Host");
    co_await connectTrusting(test, tab);
    // Only the tab goes; the known host record made by the connection is what the caller needs.
    co_await discardTab(test, tab.id());
}

/// As it would arrive from a device that has confirmed another key.
KnownHost foreignRecord(const QString& pattern)
{
    // A newly generated key, so it differs from the trusted one, while the pattern is the same.
    // That makes the two records contradict each other.
    const KeyFileInfo key = KeyMaterial::generateEd25519("fremd").info;
    KnownHost record(pattern, "ssh-ed25519", key.publicKeyOpenSSH, key.fingerprint, KnownHostRecord::tofuSource);
    record.deviceName = "Testgerät";
    return record;
}

QCoro::Task<> checkConflict(SelfTest& test, QString pattern)
{
    const KnownHost foreign = foreignRecord(pattern);
    // Inserted before the tab opens, so that the connection finds both records.
    test.context().insert(foreign);
    const WatchedTab locked = openTab(test, "Key-Host");
    co_await test.expect(
        "Sync: widersprüchliche Host-Keys sperren",
        [&] { return locked.is(State::blocked) && locked->state().text->startsWith("WIDERSPRÜCHLICHE"); },
        [&] { return locked.stateText(); });
    test.screenshot("16b-konflikt");
    co_await discardTab(test, locked.id());

    // Removes the foreign record alone. The trusted one stays, so the next tab must connect
    // without a trust question.
    test.context().remove<KnownHost>(foreign.id);
    const WatchedTab again = openTab(test, "Key-Host");
    co_await expectState(test, "Sync: nach Löschen des falschen Eintrags wieder verbunden", again, State::connected);
    co_await discardTab(test, again.id());
}

} // namespace

QCoro::Task<> runSyncTests(SelfTest& test)
{
    checkKeyringPlace(test);
    checkIsolation(test);
    if (!test.testKeyID || !test.findHost("Key-Host")) {
        test.check("Sync: Voraussetzungen (Key, Key-Host)", false);
        co_return;
    }
    // The steps on host key locking leave the key untrusted, so the record may be missing here.
    if (keyHostRecords(test).isEmpty())
        co_await trustKeyHost(test);
    // value(0) gives a default-constructed record if the list is still empty, where an index would
    // be out of range.
    const KnownHostRecord trusted = keyHostRecords(test).value(0);
    const std::optional<HostKeyInfo> key = HostKeyInfo::parse(trusted.openSSH);
    if (!key) {
        test.check("Sync: Known Host für Key-Host vorhanden", false);
        co_return;
    }
    co_await checkConflict(test, trusted.hostPattern);
    // Same pattern and key as the trusted record, only the source differs: a duplicate and not a
    // conflict.
    const KnownHost copy(trusted.hostPattern, key->type, key->openSSH, key->fingerprint, KnownHostRecord::importSource);
    co_await checkDuplicateMerge(test, copy);
}

} // namespace qm::selftest
