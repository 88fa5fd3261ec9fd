/*
 * Covers the rules by which a server's key is judged against stored records. Lines are parsed into
 * a normal form, hosts get a pattern, and the verdict comes from comparing both. The consistency
 * and merge checks apply the same ideas to whole lists of records.
 */
#include "QuillmoorSSH/connection/HostKeyVerifier.h"

#include "QuillmoorSSH/connection/KnownHostConsistency.h"
#include "QuillmoorSSH/records/SyncMerge.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using HostKeyVerifier::Decision;

const QString key = "ssh-ed25519 AAAA";
const QString sameType = "ssh-ed25519 BBBB";
const QString otherType = "ssh-rsa CCCC";

KnownHostRecord confirmed(const QString& line, const QString& pattern = "host")
{
    return {pattern, line, "tofu"};
}

KnownHostRecord imported(const QString& line)
{
    return {"host", line, "import"};
}

TEST(HostKeyInfo, ReadsOnlyWellFormedLines)
{
    // Surrounding blanks and the comment go, and the gap shrinks to one blank, so two spellings of
    // a key compare equal.
    EXPECT_EQ(HostKeyInfo::parse(" ssh-rsa   YWJj me@home"),
              HostKeyInfo({"ssh-rsa", "ssh-rsa YWJj", "SHA256:ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0"}));
    for (const char* line : {"", "ssh-rsa", "ssh-rsa\tYWJj", "ssh-rsa YW!j", "ssh-rsa YWJ", "ssh-rsa YWJä"})
        EXPECT_EQ(HostKeyInfo::parse(line), std::nullopt) << line;
}

TEST(HostKeyVerifier, NamesAHostAsKnownHostsDoes)
{
    // Port 22 is left out, while any other puts the name in brackets with the port behind it.
    EXPECT_EQ(HostKeyVerifier::pattern("\tNAS.local ", 22), "nas.local");
    EXPECT_EQ(HostKeyVerifier::pattern("FE80::1", 2222), "[fe80::1]:2222");
}

TEST(HostKeyVerifier, JudgesAKeyByTheRecordsOfItsHost)
{
    // An imported key of another type does not disturb a matching one, but a confirmed one does:
    // that is a conflict, as are two imported keys of the same type. A host whose only record is
    // unreadable gives a mismatch and not unknown, or it would pass for a new host.
    const std::pair<QList<KnownHostRecord>, Decision> cases[] = {
        {{}, Decision::unknown},
        {{confirmed(key + " comment"), imported(key), imported("broken")}, Decision::trusted},
        {{imported(otherType), imported(key)}, Decision::trusted},
        {{imported(otherType), imported(key), confirmed(key)}, Decision::trusted},
        {{confirmed(sameType)}, Decision::mismatch},
        {{imported(otherType)}, Decision::mismatch},
        {{imported("broken")}, Decision::mismatch},
        {{imported(key), imported(sameType)}, Decision::conflict},
        {{imported(key), confirmed(otherType)}, Decision::conflict},
    };
    // A reference and not a copy, since the message works out the index from the address of the
    // entry.
    for (const auto& entry : cases)
        EXPECT_EQ(HostKeyVerifier::decide(*HostKeyInfo::parse(key), entry.first), entry.second) << &entry - cases;
}

TEST(KnownHostConsistency, ComparesKeysWithinAPatternOnly)
{
    // Only "a" has two different keys of one type. "b" and "B" differ in case and are not compared
    // with each other.
    EXPECT_EQ(KnownHostConsistency::conflictedPatterns(
                  {confirmed(key, "a"), confirmed(sameType, "b"), confirmed(sameType, "a"), confirmed(key, "B")}),
              QSet<QString>{"a"});
}

TEST(SyncMerge, IgnoresCaseAndBlanksExceptTheCaseOfTheUser)
{
    // The literal is split because a hex escape takes every hex digit that follows, so the 22
    // would become part of it.
    EXPECT_EQ(SyncMerge::hostKey(" Büro\n", "NAS ", 22, " Root\t"), "büro\x1fnas\x1f"
                                                                    "22\x1fRoot");
    // A blank address gives no key to merge by, and neither does an unreadable host key below.
    EXPECT_EQ(SyncMerge::hostKey("name", " \n", 22, "root"), "");
    EXPECT_EQ(SyncMerge::knownHostKey("NAS", key + " comment"), "nas\x1f" + key);
    EXPECT_EQ(SyncMerge::knownHostKey("nas", "broken"), "");
}

} // namespace
} // namespace qm::test
