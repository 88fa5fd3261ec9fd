#include "Quillmoor/store/RecordFields.h"

#include "Quillmoor/sync/RecordMirror.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/vault/VaultService.h"
#include "tests/Quillmoor/sync/SharedCloud.h"
#include "tests/Quillmoor/vault/VaultFixture.h"

namespace qm::test {
namespace {

/// A record of each kind with every field set to something that a new record does not have, so that a field that one
/// way of saving or sending leaves behind comes back different.
class RecordFieldsTest : public VaultFixture {
protected:
    RecordFieldsTest()
    {
        context.update<SSHKeyRef>(key.id, [](SSHKeyRef& stored) {
            stored.kindRaw = "rsa";
            stored.hasPassphrase = true;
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
        ASSERT_EQ(records.size(), 1);
        const T fresh;
        RecordFields<T>::List::template each<T>([&](const RecordField& field, auto member) {
            EXPECT_NE(records.first().*member, fresh.*member) << RecordFields<T>::name << "." << field.name;
        });
    }

    void expectSameRecords(ModelContext& other) const
    {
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

    ModelContainer reopened(folder.path());
    expectSameRecords(reopened.mainContext());

    const VaultPayload payload =
        VaultPayload::decode(await(VaultService::exportPayload(fullVaultSelection(), context)).payload.encode().view());
    ModelContainer imported;
    const auto report = await(VaultService::importPayload(payload, fullVaultSelection(), imported.mainContext()));
    EXPECT_THAT(report.failures, testing::IsEmpty());
    expectSameRecords(imported.mainContext());

    SharedCloud shared;
    RecordMirror sender(context, shared.dataFolder("a"));
    ModelContainer receiver(shared.dataFolder("b"));
    RecordMirror receiving(receiver.mainContext(), shared.dataFolder("b"));
    await(sender.exportChanges());
    EXPECT_TRUE(await(receiving.importChanges()));
    expectSameRecords(receiver.mainContext());
}

TEST_F(RecordFieldsTest, AMergedDuplicateLeavesWhatTheSurvivorLacked)
{
    Host survivor(host.name, host.address, host.port, host.user);
    survivor.createdAt = {1};
    add(survivor);
    HostGroup survivingGroup(group.name);
    survivingGroup.createdAt = {1};
    add(survivingGroup);
    KnownHost survivingKnown(knownHost.hostPattern, knownHost.keyType, knownHost.publicKey, "", "tofu");
    survivingKnown.addedAt = {1};
    add(survivingKnown);

    await(StoreDedupe::run(context));

    Host mergedHost = survivor;
    mergedHost.keyID = host.keyID;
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
    mergedKnown.source = "import";
    EXPECT_THAT(context.all<KnownHost>(), testing::ElementsAre(mergedKnown));
}

} // namespace
} // namespace qm::test
