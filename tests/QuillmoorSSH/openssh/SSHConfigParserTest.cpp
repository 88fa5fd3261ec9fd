/*
 * Compares the ssh config parser with the installed ssh, and checks warnings and Include limits
 * against fixed results. The first test writes a config to disk for ssh and gives the same text to
 * the parser, then compares both host by host. The other tests stay in memory: the function given
 * to parse takes the place of the file system and returns the texts that an Include word leads to.
 */
#include "QuillmoorSSH/openssh/SSHConfigParser.h"

#include "QuillmoorPlatform/base/Files.h"
#include "tests/QuillmoorSSH/openssh/ResolvedConfig.h"

#include <QTemporaryDir>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

QStringList noFiles(const QString&)
{
    return {};
}

TEST(SSHConfigParserTest, AgreesWithSsh)
{
    const QTemporaryDir folder;
    // The first value found wins, so web2 keeps User early although Host * says late further down.
    writeFile(folder.filePath("top"), "IdentityFile /keys/all\nHost included\n Port 2200\nHost web2\n User early\n");
    // Included below Host db, so its blocks count only when db is the host asked for: the host
    // named included never gets User unreachable.
    writeFile(folder.filePath("inner"), "Port 2300\nHost included\n User unreachable\nHost db\n HostName db.lan\n");
    const QString config = QString(R"(# comment
Include %1/top
Compression=yes # trailing comment
Host web1 web2 Web3
	HOSTNAME = %h.example.org
    identityfile "/keys/with blank"
    IdentityFile /keys/all
Host web? !web2
    Port 2222
    HostName ignored
    IdentityFile '/keys/it'\''s'
Host "db"
    Include %1/inner
    IdentityFile /keys/a\ b#c
Host link web1
    HostName fe80::1%%h0
Host *
    Port 23
    User late
)")
                               .arg(folder.path())
                               .replace("\n", "\r\n");
    writeFile(folder.filePath("config"), config.toUtf8());

    const auto [hosts, warnings] = SSHConfigParser::parse(
        config, [](const QString& path) { return QStringList{QString::fromUtf8(readRegularFile(path))}; });

    QStringList aliases;
    for (const ImportedHost& host : hosts) {
        SCOPED_TRACE(host.alias.toStdString());
        const auto expected = resolvedBySsh(folder.filePath("config"), host.alias);
        EXPECT_THAT(expected["hostname"], ElementsAre(host.hostName.toLower()));
        EXPECT_THAT(expected["user"], ElementsAre(host.user));
        // A host left without a port becomes 0 and fails here, as ssh prints its default port
        // instead.
        EXPECT_THAT(expected["port"], ElementsAre(QString::number(host.port.value_or(0))));
        EXPECT_EQ(expected["identityfile"], host.identityFiles);
        aliases.append(host.alias);
    }
    // Patterns such as web? and * are no hosts, and web1 appears once although two Host lines name
    // it.
    EXPECT_THAT(aliases, ElementsAre("included", "web2", "web1", "Web3", "db", "link"));
    EXPECT_THAT(warnings, IsEmpty());
}

TEST(SSHConfigParserTest, WarnsAboutWhatItLeavesOut)
{
    // Host a also matches a*, yet the second proxyjump adds no second warning, and both Match
    // blocks share one.
    const auto [hosts, warnings] = SSHConfigParser::parse("Host a\n ProxyJump b\n Port 70000\n User \"open\n"
                                                          "Match all\n User matched\nMatch host b\n Port 1\n"
                                                          "Host b\nHost a*\n proxyjump c\n",
                                                          noFiles);

    EXPECT_THAT(hosts,
                ElementsAre(ImportedHost{.alias = "a",
                                         .hostName = "a",
                                         .warnings = {"ProxyJump wird nicht übernommen", "Port wird nicht übernommen",
                                                      "User wird nicht übernommen"}},
                            ImportedHost{"b", "b"}));
    EXPECT_THAT(warnings, ElementsAre("`Match`-Blöcke werden ignoriert."));
}

TEST(SSHConfigParserTest, IncludesNestSixteenDeep)
{
    // Text 1 includes 2 before it names level1, and so on, so the deepest host comes first.
    // Include 17 is the one refused.
    const auto [hosts, warnings] = SSHConfigParser::parse("Include 1", [](const QString& level) {
        return QStringList{QString("Include %1\nHost level%2").arg(level.toInt() + 1).arg(level)};
    });

    ASSERT_EQ(hosts.size(), 16);
    EXPECT_EQ(hosts.first().alias, "level16");
    EXPECT_THAT(warnings, ElementsAre("Include zu tief verschachtelt"));
}

TEST(SSHConfigParserTest, IncludesThatMultiplyEnd)
{
    const auto selfIncluding = SSHConfigParser::parse("Include *\nHost last", [](const QString&) {
        return QStringList{"Include *\nHost a", "Include *\nHost b", "Include *\nHost c"};
    });
    EXPECT_EQ(selfIncluding.hosts.size(), 4);
    EXPECT_EQ(selfIncluding.warnings.size(), 3);

    // The words grow from x to fifteen letters, so the nesting stays below sixteen, but ten texts
    // at each level would mean 10^14 reads at the deepest. A limit on depth alone would not end
    // this.
    const auto fanningOut = SSHConfigParser::parse("Include x\nHost last", [](const QString& word) {
        return QStringList(10, word.size() < 15 ? "Include x" + word : QString());
    });
    EXPECT_EQ(fanningOut.hosts.size(), 1);
    EXPECT_THAT(fanningOut.warnings, ElementsAre("Include zu tief verschachtelt"));
}

} // namespace
} // namespace qm::test
