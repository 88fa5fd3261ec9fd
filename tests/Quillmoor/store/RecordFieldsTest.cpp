/*
 * Checks that the field list of each stored record type names all of its members, and that the
 * listed fields come through the ways in which a record is saved, sent or merged. The first test
 * needs no store: it compares where the members lie with where the list points. The other two
 * start from a fixture that leaves one filled record of each kind in `context`. One reads these
 * back from disk, from an encoded export and from the sync folder, with `context` as the measure;
 * the other adds older, emptier twins and compares what a dedupe run leaves.
 */
#include "Quillmoor/store/RecordFields.h"

#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/sync/RecordMirror.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "tests/Quillmoor/exports/VaultFixture.h"
#include "tests/Quillmoor/sync/SharedCloud.h"

#include <algorithm>
#include <vector>

namespace qm::test {
namespace {

/// Where each member lies in the record, in bytes from its start.
template <typename T, typename... Member>
std::vector<std::ptrdiff_t> offsets(const T& record, const Member&... member)
{
    // Both addresses become char pointers so that their difference counts bytes. An offset stands
    // for a member whatever its type, so that members of different types fit into one vector.
    const auto* start = reinterpret_cast<const char*>(&record);
    std::vector<std::ptrdiff_t> found{(reinterpret_cast<const char*>(&member) - start)...};
    // Sorting makes the order of the list irrelevant. Equal offsets are kept, so a member listed
    // twice still makes the result longer than the expected one.
    std::ranges::sort(found);
    return found;
}

/// The members that the record's list walks.
template <typename T>
std::vector<std::ptrdiff_t> listedOffsets(const T& record)
{
    std::vector<std::ptrdiff_t> found;
    // The list hands over one member pointer at a time. With a single member, offsets() returns a
    // vector of one element, hence front().
    RecordFields<T>::List::template each<T>(
        [&](const RecordField&, auto member) { found.push_back(offsets(record, record.*member).front()); });
    std::ranges::sort(found);
    return found;
}

// A member missing from its list would be left out of the store, the sync files, the export and the merge without a
// word. The bindings below stop compiling when a record gains or loses a member, which leads here and to the list.
TEST(RecordFieldListTest, NamesEveryMemberOfEachRecordOnce)
{
    // Only the places of the members count here, not their values, so records made by default are
    // enough.
    const Host host;
    const auto& [h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20] = host;
    EXPECT_EQ(listedOffsets(host),
              offsets(host, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16, h17, h18, h19, h20));
    const HostGroup group;
    const auto& [g1, g2, g3, g4, g5, g6, g7] = group;
    EXPECT_EQ(listedOffsets(group), offsets(group, g1, g2, g3, g4, g5, g6, g7));
    const Tag tag;
    const auto& [t1, t2] = tag;
    EXPECT_EQ(listedOffsets(tag), offsets(tag, t1, t2));
    const SSHKeyRef key;
    const auto& [k1, k2, k3, k4, k5, k6, k7] = key;
    EXPECT_EQ(listedOffsets(key), offsets(key, k1, k2, k3, k4, k5, k6, k7));
    const KnownHost knownHost;
    const auto& [n1, n2, n3, n4, n5, n6, n7, n8] = knownHost;
    EXPECT_EQ(listedOffsets(knownHost), offsets(knownHost, n1, n2, n3, n4, n5, n6, n7, n8));
}

/// A record of each kind with every field set to something that a new record does not have, so that a field that one
/// way of saving or sending leaves behind comes back different.
class RecordFieldsTest : public VaultFixture {
protected:
    RecordFieldsTest()
    {
        // The key is in the store already and is changed there by its id, while the records below
        // are filled first and then added. The fixture's own `key` keeps its old values; only its
        // id is used afterwards.
        context.update<SSHKeyRef>(key.id, [](SSHKeyRef& stored) {
            stored.kindRaw = "rsa";
            stored.hasPassphrase = true;
            // The dates in this constructor differ from one another, so that two swapped dates
            // show. Their fractions are sums of powers of two, which a double holds exactly, while
            // rounding to whole seconds would change them.
            stored.createdAt = {10.5};
        });
        group.createdAt = {20.25};
        add(group);
        host.user = "admin";
        host.authMethodRaw = "password";
        host.keyID = key.id;
        host.createdAt = {30.125};
        host.updatedAt = {40.0625};
        add(host);
        knownHost.source = "import";
        knownHost.addedAt = {50.5};
        add(knownHost);
    }

    template <typename T>
    static void expectEveryFieldSet(const QList<T>& records)
    {
        // This guards first() against an empty list and makes sure that no second record goes
        // unchecked. A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(records.size(), 1);
        const T fresh;
        RecordFields<T>::List::template each<T>([&](const RecordField& field, auto member) {
            // All fields share this one line, so the message has to say which of them still has
            // its default.
            EXPECT_NE(records.first().*member, fresh.*member) << RecordFields<T>::name << "." << field.name;
        });
    }

    void expectSameRecords(ModelContext& other) const
    {
        // Lists are equal only if they have the same length and order, so a record too many, one
        // missing or one in another place fails as well.
        EXPECT_EQ(other.all<Host>(), context.all<Host>());
        EXPECT_EQ(other.all<HostGroup>(), context.all<HostGroup>());
        EXPECT_EQ(other.all<Tag>(), context.all<Tag>());
        EXPECT_EQ(other.all<SSHKeyRef>(), context.all<SSHKeyRef>());
        EXPECT_EQ(other.all<KnownHost>(), context.all<KnownHost>());
    }
};

TEST_F(RecordFieldsTest, EveryFieldSurvivesTheStoreAnExportAndTheSyncFolder)
{
    expectEveryFieldSet(context.all<Host>());
    expectEveryFieldSet(context.all<HostGroup>());
    expectEveryFieldSet(context.all<Tag>());
    expectEveryFieldSet(context.all<SSHKeyRef>());
    expectEveryFieldSet(context.all<KnownHost>());

    // A second container on the same folder has to read what has reached the disk, not what
    // `context` holds in memory.
    ModelContainer reopened(folder.path());
    expectSameRecords(reopened.mainContext());

    // Encoding and decoding again puts the written form of the export to the test, not just the
    // payload object in memory.
    const VaultPayload payload =
        VaultPayload::decode(await(VaultService::exportPayload(fullVaultSelection(), context)).payload.encode().view());
    ModelContainer imported;
    const auto report = await(VaultService::importPayload(payload, fullVaultSelection(), imported.mainContext()));
    EXPECT_THAT(report.failures, testing::IsEmpty());
    expectSameRecords(imported.mainContext());

    SharedCloud shared;
    // The sender works on the fixture's store, which lies in a folder of its own; "a" only gives
    // the mirror its place and its way to the cloud folder. The receiver keeps store and mirror
    // together in "b".
    RecordMirror sender(context, shared.dataFolder("a"));
    ModelContainer receiver(shared.dataFolder("b"));
    RecordMirror receiving(receiver.mainContext(), shared.dataFolder("b"));
    await(sender.exportChanges());
    EXPECT_TRUE(await(receiving.importChanges()));
    expectSameRecords(receiver.mainContext());
}

TEST_F(RecordFieldsTest, AMergedDuplicateLeavesWhatTheSurvivorLacked)
{
    // The twin agrees in name, address, port and user. Its date of 1 lies before the 30.125 of the
    // other host, which makes it the one that stays.
    Host survivor(host.name, host.address, host.port, host.user);
    survivor.createdAt = {1};
    add(survivor);
    HostGroup survivingGroup(group.name);
    survivingGroup.createdAt = {1};
    add(survivingGroup);
    // Pattern, key type and public key are the same as in the fixture's record; source and date
    // differ.
    KnownHost survivingKnown(knownHost.hostPattern, knownHost.keyType, knownHost.publicKey, "", "tofu");
    survivingKnown.addedAt = {1};
    add(survivingKnown);

    await(StoreDedupe::run(context));

    // Starting from the survivor states what must not come over: its id, its createdAt, and also
    // its authMethodRaw and updatedAt, although the duplicate has other values there.
    Host mergedHost = survivor;
    mergedHost.keyID = host.keyID;
    // Not the group ID of the duplicate host: the groups are merged in the same run, so the
    // reference has to name the group that is left.
    mergedHost.groupID = survivingGroup.id;
    mergedHost.tagIDs = host.tagIDs;
    mergedHost.colorHex = host.colorHex;
    mergedHost.startCommand = host.startCommand;
    mergedHost.detectedOSRaw = host.detectedOSRaw;
    mergedHost.fontSize = host.fontSize;
    mergedHost.themeName = host.themeName;
    mergedHost.lastConnectedAt = host.lastConnectedAt;
    EXPECT_THAT(context.all<Host>(), testing::ElementsAre(mergedHost));

    HostGroup mergedGroup = survivingGroup;
    mergedGroup.defaultUser = group.defaultUser;
    mergedGroup.keyID = group.keyID;
    EXPECT_THAT(context.all<HostGroup>(), testing::ElementsAre(mergedGroup));
    KnownHost mergedKnown = survivingKnown;
    // Here a value that was set gives way: "tofu" becomes "import", while the older addedAt of 1
    // stays.
    mergedKnown.source = "import";
    EXPECT_THAT(context.all<KnownHost>(), testing::ElementsAre(mergedKnown));
}

} // namespace
} // namespace qm::test
