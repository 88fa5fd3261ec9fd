/*
 * Checks how the contents of an export file are merged into the local records. Each test fills the
 * file side and the local side, asks the fixture for a plan and compares the records in it. The
 * fixture also runs the separate count on the same input, so the two must agree in every test.
 * Records are matched by id or by what they say, and references to them have to follow the match.
 */
#include "QuillmoorSSH/vault/VaultMerge.h"

#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using Passwords = QMap<QUuid, Secret>;

// The number becomes the first group of the UUID, so id(0xab) reads
// 000000AB-0000-0000-0000-000000000000.
QUuid id(uint number)
{
    return {number, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Address and user are the same for all, so only id, name and date tell these hosts apart.
VaultHost host(uint number, const QString& name, double updated = 0)
{
    return {.id = id(number), .name = name, .address = "nas.lan", .user = "anna", .updatedAt = {updated}};
}

// Each call makes a new key pair, so two keys share a fingerprint only when a test copies it.
VaultKey key(uint number, const QString& name)
{
    const auto [material, info] = KeyMaterial::generateEd25519({});
    return {.id = id(number), .name = name, .fingerprint = info.fingerprint, .material = material};
}

VaultKnownHost knownHost(uint number, const QString& pattern, const QString& line)
{
    return {.id = id(number), .hostPattern = pattern, .publicKey = line, .source = "tofu"};
}

class VaultMergeTest : public testing::Test {
protected:
    /// Each plan is counted as well, as the preview counts it.
    VaultMerge::Plan plan(const VaultContents& selected = fullVaultSelection()) const
    {
        VaultMerge::Plan result = VaultMerge::plan(m_file, m_local, selected);
        const VaultMerge::Counts counts = VaultMerge::count(m_file, m_local, selected);
        const std::array planned{result.newGroups.size(),
                                 result.newTags.size(),
                                 result.newKeys.size() + result.completedKeys.size(),
                                 result.newHosts.size(),
                                 result.updatedHosts.size(),
                                 qsizetype(result.unchangedHosts),
                                 result.newKnownHosts.size(),
                                 result.passwords.size(),
                                 result.settings.size()};
        EXPECT_EQ(planned,
                  (std::array{counts.newGroups, counts.newTags, counts.newKeys, counts.newHosts, counts.updatedHosts,
                              counts.unchangedHosts, counts.newKnownHosts, counts.passwords, counts.settings}));
        EXPECT_EQ(counts.isEmpty(), result.isEmpty());
        EXPECT_EQ(counts.newlyConflicted, result.newlyConflicted);
        EXPECT_EQ(counts.missingKeys, result.missingKeys);
        return result;
    }

    VaultPayload m_file{.contents = fullVaultSelection()};
    VaultMerge::Local m_local;
};

TEST_F(VaultMergeTest, ReferencesLeadToLocalOrNewRecords)
{
    m_file.keys = {key(1, "shared"), key(2, "new")};
    m_local.keys = {{.id = id(101), .fingerprint = ' ' + m_file.keys[0].fingerprint}};
    // Heim exists locally as 103, whatever its case and blanks. Group 5 has the name of group 4,
    // so it leads to 4, and the repeated id is dropped. The key of group 4 becomes 101, the local
    // key with the same fingerprint.
    m_file.groups = {{id(3), " HEIM"}, {id(4), "Neu", "", id(1)}, {id(5), "neu"}, {id(4), "repeated id"}};
    m_local.groups = {{id(103), "Heim"}};
    m_file.tags = {{id(6), "Prod"}, {id(7), "lab"}};
    m_local.tags = {{id(106), "prod"}};
    // Tag 99 exists nowhere and disappears from the host, while 6 becomes the local 106 and 7
    // stays, being new.
    m_file.hosts = {{.id = id(8), .keyID = id(1), .groupID = id(3), .tagIDs = {id(7), id(99), id(6)}},
                    {.id = id(9), .keyID = id(2), .groupID = id(5)}};

    const auto result = plan();

    EXPECT_THAT(result.newKeys, ElementsAre(m_file.keys[1]));
    EXPECT_THAT(result.newGroups, ElementsAre(VaultGroup{id(4), "Neu", "", id(101)}));
    EXPECT_THAT(result.newTags, ElementsAre(m_file.tags[1]));
    EXPECT_THAT(result.newHosts,
                ElementsAre(VaultHost{.id = id(8), .keyID = id(101), .groupID = id(103), .tagIDs = {id(7), id(106)}},
                            VaultHost{.id = id(9), .keyID = id(2), .groupID = id(4)}));

    // The selection asks for everything, but the file says that it holds only settings, so nothing
    // may be planned.
    m_file.contents = {VaultContent::settings};
    EXPECT_EQ(plan(), VaultMerge::Plan());
}

TEST_F(VaultMergeTest, OnlyANewerHostUpdatesAndItKeepsAKeyThatWorks)
{
    m_local.hosts = {host(101, "a", 5), host(2, "b", 5), host(3, "c", 5)};
    m_local.hosts[0].keyID = id(110);
    m_file.keys = {key(10, "left behind")};
    // The first matches local host a by name and is newer. An equal or older date changes nothing,
    // and the second record with id 3 does not count although its date is the newest.
    m_file.hosts = {host(1, "A ", 6), host(2, "renamed", 5), host(3, "c", 4), host(3, "repeated id", 9)};
    m_file.hosts[0].keyID = id(10);
    m_file.hosts[1].keyID = id(0xab);

    const auto result = plan({VaultContent::hosts});

    // The local id stays, and so does the local key, because key 10 is not part of this selection.
    VaultHost updated = host(101, "A ", 6);
    updated.keyID = id(110);
    EXPECT_THAT(result.updatedHosts, ElementsAre(updated));
    EXPECT_EQ(result.unchangedHosts, 2);
    EXPECT_THAT(result.newHosts, IsEmpty());
    EXPECT_THAT(result.newKeys, IsEmpty());
    // A missing key is named if the file has its record and otherwise shown by its id, even for a
    // host that stays unchanged.
    EXPECT_THAT(result.missingKeys, ElementsAre("000000AB-0000-0000-0000-000000000000", "left behind"));
}

TEST_F(VaultMergeTest, TwoHostsNeverOverwriteOne)
{
    m_local.hosts = {host(1, "old name"), host(102, "twin")};
    m_local.hostsWithPassword = {id(1), id(102)};
    // The id goes before the name: host 1 updates the local 1, so host 2 finds its old name taken
    // and is added as new. Hosts 3, 4 and 5 all match the local 102 by name, and the newest of
    // them, 4, wins.
    m_file.hosts = {host(2, "old name", 9), host(1, "new name", 1), host(3, "twin", 1), host(4, "Twin", 3),
                    host(5, "twin", 2)};
    for (uint number = 1; number <= 5; ++number)
        m_file.passwords[id(number)] = Secret(QByteArray::number(number));

    const auto result = plan();

    EXPECT_THAT(result.newHosts, ElementsAre(host(2, "old name", 9)));
    EXPECT_THAT(result.updatedHosts, ElementsAre(host(1, "new name", 1), host(102, "Twin", 3)));
    // Passwords follow their hosts: 102 gets that of host 4, and the older twins lose theirs. An
    // updated host takes the file's password even if it had one.
    EXPECT_EQ(result.passwords, Passwords({{id(1), Secret("1")}, {id(2), Secret("2")}, {id(102), Secret("4")}}));
}

TEST_F(VaultMergeTest, AnUnchangedHostOnlyGainsAPassword)
{
    m_local.hosts = {host(1, "has one"), host(102, "has none"), host(3, "not listed in the file")};
    m_local.hostsWithPassword = {id(1)};
    // Host 1 is newer here, but hosts are not selected, so it is not updated and keeps its own
    // password.
    m_file.hosts = {host(1, "has one", 1), host(2, "has none"), host(4, "unknown here")};
    for (uint number = 1; number <= 4; ++number)
        m_file.passwords[id(number)] = Secret(QByteArray::number(number));

    // Host 2 leads to the local 102. Password 3 finds its host by id although the file lists no
    // such host, and password 4 has no local host to go to.
    EXPECT_EQ(plan({VaultContent::passwords}).passwords, Passwords({{id(102), Secret("2")}, {id(3), Secret("3")}}));
}

TEST_F(VaultMergeTest, ASyncedKeyGetsItsOwnSecretAndNoOther)
{
    m_file.keys = {key(1, "lacks it"), key(2, "has it"), key(3, "swapped")};
    m_local.keys = m_file.keys;
    m_local.keysWithoutMaterial = {id(1), id(3)};
    // The local copies were taken before this, so key 3 now carries a secret that does not fit its
    // fingerprint and may not be completed with it.
    m_file.keys[2].material = m_file.keys[0].material;

    EXPECT_THAT(plan().completedKeys, ElementsAre(m_file.keys[0]));
    EXPECT_FALSE(plan().isEmpty());
    EXPECT_TRUE(plan({VaultContent::hosts}).isEmpty());
}

TEST_F(VaultMergeTest, KnownHostsAreAddedButNeverReplaced)
{
    m_local.knownHosts = {knownHost(1, "nas", "ssh-rsa AAAA"), knownHost(2, "pi", "ssh-rsa AAAA"),
                          knownHost(3, "pi", "ssh-rsa BBBB")};
    // The first is known already, since the comment after the key does not count, and the second
    // has no readable key. The third is added under a new id, as 1 is taken locally. A repeated id
    // is dropped.
    m_file.knownHosts = {knownHost(4, " NAS", "ssh-rsa AAAA comment"), knownHost(5, "nas", "unreadable"),
                         knownHost(1, "nas", "ssh-rsa CCCC"), knownHost(6, "pi", "ssh-rsa CCCC"),
                         knownHost(6, "repeated", "ssh-rsa CCCC")};

    const auto result = plan();

    EXPECT_THAT(result.newKnownHosts,
                ElementsAre(Field(&VaultKnownHost::id, testing::Ne(id(1))), m_file.knownHosts[3]));
    // Only nas goes from one key to several; pi had two different ones before.
    EXPECT_THAT(result.newlyConflicted, ElementsAre("nas"));

    // Once the planned records are in place, the same file must have nothing left to add.
    m_local.knownHosts += result.newKnownHosts;
    EXPECT_TRUE(plan().isEmpty());
}

} // namespace
} // namespace qm::test
