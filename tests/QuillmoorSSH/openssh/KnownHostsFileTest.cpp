/*
 * Parses known_hosts texts and asks for the keys of hosts, with ssh-keygen as the judge for hashed
 * names. Lookups answer for plain and hashed names in file order, whereas records list only names
 * that can be read from the file. Lines that serve neither are counted, and a revoked key drops
 * out of both.
 */
#include "QuillmoorSSH/openssh/KnownHostsFile.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/support/Support.h"

#include <QMessageAuthenticationCode>
#include <QTemporaryDir>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class KnownHostsFileTest : public testing::Test {
protected:
    // Made anew for each test, and different from each other.
    const QString m_one = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH;
    const QString m_two = KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH;
};

TEST_F(KnownHostsFileTest, MatchesNamesThatSshKeygenHashed)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("known_hosts");
    // Hashing splits the first line into one per name. The third gives nas a second key, which
    // must follow the first.
    writeFile(path, QString("nas,10.0.0.2 %1\n[nas]:2222 %2\nnas %2\n").arg(m_one, m_two).toUtf8());
    ASSERT_EQ(runTool("ssh-keygen", {"-H", "-f", path}).status, 0);

    const auto file = KnownHostsFile::parse(QString::fromUtf8(readRegularFile(path)));

    EXPECT_THAT(file.keyLines("nas"), ElementsAre(m_one, m_two));
    EXPECT_THAT(file.keyLines("[nas]:2222"), ElementsAre(m_two));
    EXPECT_THAT(file.keyLines("other"), IsEmpty());
    // A hash does not reveal its name, so no record can be made from it.
    EXPECT_THAT(file.records(), IsEmpty());
}

TEST_F(KnownHostsFileTest, FindsWhatSshKeygenFindsAmongThousandsOfHashedLines)
{
    const QStringList hosts{
        "nas",         "10.0.0.2",           "[nas]:2222",     "[10.0.0.2]:2200", "pi.lan",       "build-7.example.org",
        "2001:db8::1", "[2001:db8::1]:2222", "[pi.lan]:22022", "absent",          "[absent]:2222"};
    const QStringList keys{m_one, m_two, KeyMaterial::generateEd25519({}).info.publicKeyOpenSSH};
    // Enough lines that the search shares them out, each naming a host of the table, so that any line it misses
    // shows.
    const qsizetype present = hosts.size() - 2;
    QString text = QString("%1,%2 %3\n").arg(hosts[0], hosts[2], keys[2]);
    for (int line = 0; line < 6000; ++line)
        text += QString("%1 %2\n").arg(hosts[line % present], keys[line / present % 3]);
    const QTemporaryDir folder;
    const QString path = folder.filePath("known_hosts");
    writeFile(path, text.toUtf8());
    ASSERT_EQ(runTool("ssh-keygen", {"-H", "-f", path}).status, 0);

    const QHash<QString, QStringList> found =
        KnownHostsFile::parse(QString::fromUtf8(readRegularFile(path))).keyLines(hosts);
    for (const QString& host : hosts) {
        QStringList expected;
        // ssh-keygen prints a # line before each hit. Fields 1 and 2 are the key type and the key,
        // without the hashed name.
        for (const QString& line : QString(runTool("ssh-keygen", {"-F", host, "-f", path}).out).split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                expected.append(line.section(' ', 1, 2));
        }
        // Guards the comparison below, which would also hold if both sides found nothing.
        EXPECT_EQ(expected.isEmpty(), host.contains("absent")) << host.toStdString();
        EXPECT_EQ(found.value(host), expected) << host.toStdString();
    }
}

TEST_F(KnownHostsFileTest, FindsTheKeysOfManyPatternsInFileOrder)
{
    // A hashed name is |1|salt|hash, the hash being an HMAC-SHA1 of the name with the salt as key.
    const auto hidden = [](const QByteArray& name, const QByteArray& salt) {
        const QByteArray hash = QMessageAuthenticationCode::hash(name, salt, QCryptographicHash::Sha1);
        return QString("|1|%1|%2").arg(salt.toBase64(), hash.toBase64());
    };
    const QByteArray salt = "0123456789abcdefghij";
    const auto file = KnownHostsFile::parse(QString("%1 %3\n"
                                                    "nas,%2 %4\n"
                                                    "%5,pi %3\n"
                                                    "[nas]:2222,NAS %4\n"
                                                    "%6 %4\n")
                                                .arg(hidden("nas", salt), hidden("nas", "other salt"), m_one, m_two,
                                                     hidden("pi", salt), hidden("[nas]:2222", salt)));

    QHash<QString, QStringList> lines = file.keyLines({"nas", "pi", "[nas]:2222", "NAS", "other", "nas"});
    // Asking for nas twice gives one entry, and hosts without a key still get an empty one: 6
    // names, 5 entries.
    EXPECT_EQ(lines.size(), 5);
    // The third key comes from the line with NAS, since plain names in the file are read in lower
    // case.
    EXPECT_THAT(lines["nas"], ElementsAre(m_one, m_two, m_two));
    EXPECT_THAT(lines["pi"], ElementsAre(m_one));
    EXPECT_THAT(lines["[nas]:2222"], ElementsAre(m_two, m_two));
    // The name asked for is not lowered, so it finds nothing.
    EXPECT_THAT(lines["NAS"], IsEmpty());
    EXPECT_THAT(lines["other"], IsEmpty());
}

TEST_F(KnownHostsFileTest, CountsTheLinesItCannotUse)
{
    // The first entry yields only nas: *.lan is a pattern and old is excluded by !ol?. The line
    // after it repeats the same host and key and adds no record. Comment and empty line do not
    // count as skipped, but the certificate authority, the mere pattern, the broken hash, the
    // missing key and the unreadable key do, which makes 5.
    const auto file = KnownHostsFile::parse(QString("# comment\n\nNAS,*.lan,old,!ol?\t%1 comment\r\nnas %1\n"
                                                    "@cert-authority nas %2\n*.lan,!pi %2\n|1|short %2\n"
                                                    "pi ssh-ed25519\npi ssh-ed25519 ???\n")
                                                .arg(m_one, m_two));

    EXPECT_THAT(file.records(), ElementsAre(KnownHostRecord{"nas", m_one, "tofu"}));
    EXPECT_EQ(file.skippedLines, 5);
}

TEST_F(KnownHostsFileTest, NeverTrustsARevokedKey)
{
    // The revocation stands last and names all hosts, so it must also act on lines before it.
    const auto file = KnownHostsFile::parse(QString("nas %1\nnas %2\n@revoked * %1\n").arg(m_one, m_two));

    EXPECT_THAT(file.keyLines("nas"), ElementsAre(m_two));
    EXPECT_EQ(file.records().size(), 1);
}

} // namespace
} // namespace qm::test
