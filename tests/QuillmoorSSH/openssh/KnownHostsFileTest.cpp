#include "QuillmoorSSH/openssh/KnownHostsFile.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class KnownHostsFileTest : public testing::Test {
protected:
    const QString m_one = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH;
    const QString m_two = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH;
};

TEST_F(KnownHostsFileTest, MatchesNamesThatSshKeygenHashed)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("known_hosts");
    writeFile(path, QString("nas,10.0.0.2 %1\n[nas]:2222 %2\nnas %2\n").arg(m_one, m_two).toUtf8());
    ASSERT_EQ(runTool("ssh-keygen", {"-H", "-f", path}).status, 0);

    const auto file = KnownHostsFile::parse(QString::fromUtf8(readRegularFile(path)));

    EXPECT_THAT(file.keyLines("nas"), ElementsAre(m_one, m_two));
    EXPECT_THAT(file.keyLines("[nas]:2222"), ElementsAre(m_two));
    EXPECT_THAT(file.keyLines("other"), IsEmpty());
    EXPECT_THAT(file.records(), IsEmpty());
}

TEST_F(KnownHostsFileTest, CountsTheLinesItCannotUse)
{
    const auto file = KnownHostsFile::parse(QString("# comment\n\nNAS,*.lan,old,!ol?\t%1 comment\r\nnas %1\n"
                                                    "@cert-authority nas %2\n*.lan,!pi %2\n|1|short %2\n"
                                                    "pi ssh-ed25519\npi ssh-ed25519 ???\n")
                                                .arg(m_one, m_two));

    EXPECT_THAT(file.records(), ElementsAre(KnownHostRecord{"nas", m_one, "tofu"}));
    EXPECT_EQ(file.skippedLines, 5);
}

TEST_F(KnownHostsFileTest, NeverTrustsARevokedKey)
{
    const auto file = KnownHostsFile::parse(QString("nas %1\nnas %2\n@revoked * %1\n").arg(m_one, m_two));

    EXPECT_THAT(file.keyLines("nas"), ElementsAre(m_two));
    EXPECT_EQ(file.records().size(), 1);
}

} // namespace
} // namespace qm::test
