/*
 * Fills a store with copies of the same records, runs the merge and checks what is left in the
 * database, in the keyring and in the table that leads merged ids to their survivors. These three
 * have to agree: a record may go only when its secret and the references to it have found their
 * new place. The helpers build copies of increasing age rank and give short access to secrets,
 * while the fixture supplies the context, the reading back from disk and a way to make saving
 * fail.
 */
#include "Quillmoor/sync/StoreDedupe.h"

#include "Quillmoor/keys/KeyStore.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "tests/Quillmoor/store/StoreFixture.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/Rig.h"

namespace qm::test {

using testing::ElementsAre;

// Hosts and keys draw their creation times from one counter, so the order of the `newHost` and
// `newKey` calls decides which copy is the oldest, not the order in which they are added.
class StoreDedupeTest : public StoreFixture {
protected:
    /// Each call gives a younger copy of the same record.
    Host newHost(AuthMethod method = AuthMethod::password)
    {
        Host host("nas", "10.0.0.5", 22, "root");
        host.authMethodRaw = rawValue(method);
        host.createdAt = {++m_clock};
        return host;
    }

    SSHKeyRef newKey()
    {
        SSHKeyRef key("key");
        key.fingerprint = "SHA256:same";
        key.createdAt = {++m_clock};
        return key;
    }

    static void putSecret(const QString& service, const QUuid& id, const QString& text)
    {
        KeyStore::save(service, uuidString(id), Secret::fromText(text), "test");
    }

    // A missing entry reads as "none", so that one comparison covers both the place a secret has
    // left and the one it has reached.
    static QString secret(const QString& service, const QUuid& id)
    {
        return KeyStore::exists(service, uuidString(id)) ? KeyStore::read(service, uuidString(id)).text() : "none";
    }

    // Waits for the merge to end and passes on its exception. A test that has to act while the
    // merge is running calls `StoreDedupe::run` itself.
    DedupeReport merge() { return await(StoreDedupe::run(context)); }

private:
    double m_clock = 0;
};

TEST_F(StoreDedupeTest, TheOldestSurvivesWithWhatTheOthersHad)
{
    const SSHKeyRef oldKey = newKey(), youngKey = newKey();
    // The names match once case and outer white space are ignored. The tags get no time here;
    // their ids decide, and 0aaaaaaa comes before aaaaaaaa.
    Tag firstTag("Prod"), secondTag(" prod\n"), otherTag("web");
    firstTag.id = QUuid("0aaaaaaa-0000-4000-8000-000000000000");
    HostGroup oldGroup("Haus"), youngGroup("haus ");
    oldGroup.createdAt = {1};
    youngGroup.defaultUser = "pi";
    youngGroup.keyID = youngKey.id;
    secondTag.id = QUuid("aaaaaaaa-0000-4000-8000-000000000000");
    Host oldHost = newHost(), youngHost = newHost();
    oldHost.startCommand = "own";
    oldHost.tagIDs = {firstTag.id};
    youngHost.name = " NAS";
    youngHost.startCommand = "other";
    youngHost.colorHex = "#112233";
    youngHost.keyID = youngKey.id;
    youngHost.groupID = youngGroup.id;
    youngHost.tagIDs = {secondTag.id, otherTag.id};
    KnownHost oldKnown("nas", "ssh-ed25519", Rig::hostKey(), "", "tofu");
    oldKnown.addedAt = {1};
    const KnownHost youngKnown(" NAS", "ssh-ed25519", Rig::hostKey() + " comment", "", "import");
    context.transaction([&] {
        // The younger copies go in first, so a merge that simply kept the first record it met
        // would fail.
        add(youngKey), add(oldKey), add(secondTag), add(firstTag), add(otherTag), add(youngGroup), add(oldGroup);
        add(youngHost), add(oldHost), add(youngKnown), add(oldKnown);
    });
    putSecret(KeyStore::keyService, youngKey.id, "private key");
    putSecret(KeyStore::passwordService, youngHost.id, "password");
    QList<QUuid> forwardedWhenSignalled;
    // Observed only after the records were added, so the list holds just the merge's own signal.
    // An observer that looks up the old id at that moment must already be led to the survivor.
    context.observe<Host>(&context, [&] { forwardedWhenSignalled << StoreDedupe::resolveMergedID(youngHost.id); });

    EXPECT_EQ(merge().description(), "Keys 1, Tags 1, Gruppen 1, Hosts 1, Known Hosts 1");

    // Turns the old records into the expected result. Empty fields are filled from the younger
    // copy, with its key and group ids replaced by the survivors', while `startCommand` stays
    // "own". The tags first, second and other become first and other, as second now means first.
    oldGroup.defaultUser = "pi";
    oldGroup.keyID = oldHost.keyID = oldKey.id;
    oldHost.groupID = oldGroup.id;
    oldHost.colorHex = "#112233";
    oldHost.tagIDs = {firstTag.id, otherTag.id};
    oldKnown.source = "import";
    EXPECT_THAT(onDisk<SSHKeyRef>(), ElementsAre(oldKey));
    EXPECT_THAT(onDisk<Tag>(), ElementsAre(firstTag, otherTag));
    EXPECT_THAT(onDisk<HostGroup>(), ElementsAre(oldGroup));
    EXPECT_THAT(onDisk<Host>(), ElementsAre(oldHost));
    EXPECT_THAT(onDisk<KnownHost>(), ElementsAre(oldKnown));
    EXPECT_EQ(secret(KeyStore::keyService, oldKey.id), "private key");
    EXPECT_EQ(secret(KeyStore::keyService, youngKey.id), "none");
    EXPECT_EQ(secret(KeyStore::passwordService, oldHost.id), "password");
    EXPECT_EQ(secret(KeyStore::passwordService, youngHost.id), "none");
    EXPECT_THAT(forwardedWhenSignalled, ElementsAre(oldHost.id));
    EXPECT_EQ(StoreDedupe::resolveMergedID(youngKey.id), oldKey.id);
    EXPECT_EQ(StoreDedupe::current<HostGroup>(context, youngGroup.id), oldGroup);
    EXPECT_EQ(merge().total(), 0);
}

TEST_F(StoreDedupeTest, RecordsWithoutAnIdentityOrWithAnotherStay)
{
    // Each pair lacks an identity or differs in it: no fingerprint, a blank address, ports 22 and
    // 23, users "Root" and "root", and a host key that cannot be read as one.
    for (int copy = 0; copy < 2; ++copy) {
        add(SSHKeyRef("no fingerprint"));
        add(Host("no address", " ", 22, "root"));
        add(Host("nas", "nas", 22 + copy, "root"));
        add(Host("pi", "pi", 22, copy ? "root" : "Root"));
        add(KnownHost("nas", "ssh-ed25519", "not a key", "", "tofu"));
    }
    EXPECT_EQ(merge().total(), 0);
}

// The duplicates are looked for on another thread, in the records as they were when the merge began.
TEST_F(StoreDedupeTest, WhatIsSavedWhileTheMergeLooksIsMergedAsWell)
{
    const Host oldest = add(newHost(AuthMethod::key));
    add(Tag("prod"));
    auto merging = StoreDedupe::run(context);
    // When the merge began there was one host and one tag, so going by that state alone it would
    // report nothing.
    const Host younger = add(newHost(AuthMethod::key));
    add(Tag(" Prod"));
    EXPECT_EQ(await(std::move(merging)), (DedupeReport{.tags = 1, .hosts = 1}));
    EXPECT_EQ(context.all<Host>().size(), 1);
    EXPECT_EQ(StoreDedupe::resolveMergedID(younger.id), oldest.id);
    EXPECT_EQ(context.all<Tag>().size(), 1);
}

TEST_F(StoreDedupeTest, ASurvivorKeepsItsOwnSecretAndIdsFollowSeveralMerges)
{
    const Host oldest = newHost(), middle = add(newHost()), youngest = add(newHost());
    putSecret(KeyStore::passwordService, oldest.id, "own");
    putSecret(KeyStore::passwordService, youngest.id, "other");
    merge();
    // The first merge left `middle` with the secret "other" from `youngest`. Now `oldest` arrives
    // and wins: its "own" stays, the entry of `middle` goes, and the id of `youngest` has to be
    // followed through `middle` to `oldest`.
    add(oldest);
    merge();
    EXPECT_EQ(StoreDedupe::resolveMergedID(youngest.id), oldest.id);
    EXPECT_EQ(secret(KeyStore::passwordService, oldest.id), "own");
    EXPECT_EQ(secret(KeyStore::passwordService, middle.id), "none");
}

TEST_F(StoreDedupeTest, AFailedSaveLeavesEveryRecordWithItsSecret)
{
    add(newKey());
    const SSHKeyRef duplicate = add(newKey());
    putSecret(KeyStore::keyService, duplicate.id, "private key");
    breakSaving("SSHKeyRef");
    // The secret may leave the duplicate, and its id may lead elsewhere, only once the save has
    // succeeded; otherwise the record that is still there would have lost its key.
    EXPECT_THROW(merge(), StoreError);
    EXPECT_EQ(context.all<SSHKeyRef>().size(), 2);
    EXPECT_EQ(secret(KeyStore::keyService, duplicate.id), "private key");
    EXPECT_EQ(StoreDedupe::resolveMergedID(duplicate.id), duplicate.id);
}

TEST_F(StoreDedupeTest, DuplicatesThatNeedTheirSecretWaitForALockedKeyring)
{
    const SSHKeyRef survivor = add(newKey()), duplicate = add(newKey());
    add(newHost()), add(newHost()), add(newHost(AuthMethod::key));
    putSecret(KeyStore::keyService, duplicate.id, "private key");
    {
        const LockedKeyring locked;
        // Only the host that logs in with a key can be merged now, as it has no password to move.
        // The second password host and the duplicate key stay until the next merge, after the
        // block has ended the lock.
        EXPECT_EQ(merge(), DedupeReport{.hosts = 1});
    }
    EXPECT_EQ(merge(), (DedupeReport{.keys = 1, .hosts = 1}));
    EXPECT_EQ(secret(KeyStore::keyService, survivor.id), "private key");
}

} // namespace qm::test
