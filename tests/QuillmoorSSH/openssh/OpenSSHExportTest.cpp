#include "QuillmoorSSH/openssh/OpenSSHExport.h"

#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/QuillmoorSSH/openssh/ResolvedConfig.h"

#include <QTemporaryDir>

namespace qm::test {
namespace {

using OpenSSHExport::HostEntry;
using OpenSSHExport::KeyEntry;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

class OpenSSHExportTest : public testing::Test {
protected:
    static KeyEntry newKey(const QString& name)
    {
        const auto [material, info] = KeyMaterial::generateEd25519({});
        return {QUuid::createUuid(), name, info.publicKeyOpenSSH, info.fingerprint, material};
    }

    OpenSSHExport::Result build(const QList<HostEntry>& hosts, const QList<KeyEntry>& keys = {},
                                const char* passphrase = "", const QString& device = "Laptop")
    {
        const auto result = OpenSSHExport::build(hosts, keys, Secret(passphrase), Date::now(), device);
        writeFile(m_folder.filePath("config"), result.files["config"].toUtf8());
        return result;
    }

    QMap<QString, QStringList> resolved(const QString& alias)
    {
        return resolvedBySsh(m_folder.filePath("config"), alias);
    }

    QTemporaryDir m_folder;
};

TEST_F(OpenSSHExportTest, SshResolvesEverySetting)
{
    const KeyEntry key = newKey("Mein Key");
    const auto result = build({{"Key-Host", " nas.lan ", 2201, "anna", "Büro", key.id, "key", true, "", true},
                               {.name = "key host", .address = "fe80::1%eth0", .authMethod = "password"}},
                              {key, newKey("unused")}, "long enough");

    EXPECT_THAT(result.files.keys(), ElementsAre("Mein-Key", "Mein-Key.pub", "config"));
    EXPECT_THAT(result.privateKeyFiles, ElementsAre("Mein-Key"));
    const auto exported = KeyMaterial::probe(Secret::fromText(result.files["Mein-Key"]), Secret("long enough"));
    EXPECT_TRUE(exported.info.encrypted);
    EXPECT_EQ(result.files["Mein-Key.pub"], exported.info.publicKeyOpenSSH + " Mein-Key\n");

    const auto first = resolved("Key-Host");
    EXPECT_THAT(first["hostname"], ElementsAre("nas.lan"));
    EXPECT_THAT(first["port"], ElementsAre("2201"));
    EXPECT_THAT(first["user"], ElementsAre("anna"));
    EXPECT_THAT(first["identityfile"], ElementsAre("~/.ssh/quillmoor/Mein-Key"));
    EXPECT_THAT(first["remotecommand"], ElementsAre("tmux new -A -s quillmoor; exec $SHELL -l"));
    EXPECT_THAT(first["kexalgorithms"].value(0).split(','), Contains("diffie-hellman-group14-sha1"));
    EXPECT_THAT(first["hostkeyalgorithms"].value(0).split(','), Contains("ssh-rsa"));
    EXPECT_THAT(resolved("key-host-2")["hostname"], ElementsAre("fe80::1%eth0"));
}

TEST_F(OpenSSHExportTest, WithoutAPassphraseNoKeyLeaves)
{
    const KeyEntry key = newKey("work");
    const auto result = build({{.name = "nas", .address = "nas", .keyID = key.id}}, {key});

    EXPECT_THAT(result.files.keys(), ElementsAre("config"));
    EXPECT_THAT(result.files["config"].toStdString(), HasSubstr(key.fingerprint.toStdString()));
    EXPECT_THAT(resolved("nas")["identitiesonly"], ElementsAre("no"));
}

TEST_F(OpenSSHExportTest, StoredTextAddsNoDirective)
{
    const QString attack = "x\"\\\r\nProxyCommand evil\n#'";
    const KeyEntry key = newKey(attack);
    build({{"a", attack, 22, attack, attack, key.id, "key", false, attack}, {"* !a\nProxyCommand evil", "b"}, {"", ""}},
          {key}, "", attack);

    const auto values = resolved("a");
    EXPECT_FALSE(values.contains("proxycommand"));
    EXPECT_THAT(values["user"], ElementsAre("x\"\\  ProxyCommand evil #'"));
    EXPECT_THAT(resolved("unrelated")["hostname"], ElementsAre("unrelated"));
}

TEST_F(OpenSSHExportTest, AHostWithAnInvalidPortLeadsNowhereAndSpoilsNoOther)
{
    const auto result = build({{"good", "good.lan", 2222}, {"bad", "bad.lan", 99'999, "anna"}});

    EXPECT_THAT(result.files["config"].toStdString(), HasSubstr("# Ungültiger Port: 99999.\n# Host bad\n"));
    EXPECT_THAT(resolved("bad")["hostname"], ElementsAre("bad"));
    EXPECT_THAT(resolved("good")["port"], ElementsAre("2222"));
    EXPECT_NE(resolved("good")["user"], QStringList{"anna"});
}

TEST_F(OpenSSHExportTest, TheStartCommandReachesTheShellUnchanged)
{
    build({{.name = "a", .address = "a", .startCommand = R"(printf '%s|' "it's" 100% \\ # it's done)"}});

    const QString command = resolved("a")["remotecommand"].value(0);
    EXPECT_EQ(runTool("env", {"SHELL=echo", "sh", "-c", command}).out, "it's|100%|\\|-l\n");
}

TEST_F(OpenSSHExportTest, KeyFilesGetSafeAndDistinctNames)
{
    QList<HostEntry> hosts;
    QList<KeyEntry> keys;
    for (const char* name : {"../../id", "Config", "id.pub", "ID", "…"}) {
        keys.append(newKey(name));
        hosts.append({.name = "host", .address = "host", .keyID = keys.last().id});
    }

    const auto result = build(hosts, keys, "long enough");

    EXPECT_THAT(result.privateKeyFiles, UnorderedElementsAre("id", "Config-2", "id-pub", "ID-2", "key"));
    EXPECT_EQ(result.files.size(), 11);
}

TEST_F(OpenSSHExportTest, NamesAdministrativeAccess)
{
    EXPECT_THAT(OpenSSHExport::adminAccess({{.name = "a", .user = "Root", .group = "Sysadmins"},
                                            {.name = "b", .user = "anna", .group = "ADMIN"},
                                            {.name = "c", .user = "rooter", .group = "Sysadmins"}}),
                ElementsAre("Gruppe „ADMIN“", "Gruppe „Sysadmins“", "Root@a"));
}

} // namespace
} // namespace qm::test
