/*
 * Exports hosts and keys to OpenSSH files and lets the real ssh judge the result. The fixture
 * writes the built config to a temporary folder, and ssh resolves an alias from it, which shows
 * what a setting means rather than how it is spelled. Start commands are also run on a server,
 * once through the program's own session and once through ssh with the exported config, and must
 * leave the same file behind. The remaining tests cover names, hostile text and administrative
 * access.
 */
#include "QuillmoorSSH/openssh/OpenSSHExport.h"

#include "QuillmoorSSH/connection/ShellSession.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "QuillmoorSSH/openssh/StartupLine.h"
#include "tests/QuillmoorSSH/connection/Connecting.h"
#include "tests/QuillmoorSSH/openssh/ResolvedConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

    // Only the config is written to disk, the key files stay in the result. The empty default
    // passphrase means that no private key is exported.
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
    // The address has spaces around it that must vanish, and the last true allows the old
    // algorithms checked below. The second name becomes key-host, which differs from the first
    // alias only in case and so gets a number.
    const auto result = build({{"Key-Host", " nas.lan ", 2201, "anna", "Büro", key.id, "key", true, "", true},
                               {.name = "key host", .address = "fe80::1%eth0", .authMethod = "password"}},
                              {key, newKey("unused")}, "long enough");

    // The key that no host uses is left out.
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
    // Without an exported key ssh must stay free to try the keys it finds elsewhere.
    EXPECT_THAT(resolved("nas")["identitiesonly"], ElementsAre("no"));
}

TEST_F(OpenSSHExportTest, StoredTextAddsNoDirective)
{
    // Contains what could break out of a value: a quote, a backslash, line breaks followed by a
    // directive, and a comment sign.
    const QString attack = "x\"\\\r\nProxyCommand evil\n#'";
    const KeyEntry key = newKey(attack);
    // The text goes into every free field, the key name and the device name. The second host tries
    // to become a pattern for all hosts.
    build({{"a", attack, 22, attack, attack, key.id, "key", false, attack}, {"* !a\nProxyCommand evil", "b"}, {"", ""}},
          {key}, "", attack);

    const auto values = resolved("a");
    EXPECT_FALSE(values.contains("proxycommand"));
    // Carriage return and line feed each become a space, hence the two in a row.
    EXPECT_THAT(values["user"], ElementsAre("x\"\\  ProxyCommand evil #'"));
    // Had the name with the star become a pattern, this host would resolve to b.
    EXPECT_THAT(resolved("unrelated")["hostname"], ElementsAre("unrelated"));
}

TEST_F(OpenSSHExportTest, AHostWithAnInvalidPortLeadsNowhereAndSpoilsNoOther)
{
    const auto result = build({{"good", "good.lan", 2222}, {"bad", "bad.lan", 99'999, "anna"}});

    // The Host line is commented out along with the rest.
    EXPECT_THAT(result.files["config"].toStdString(), HasSubstr("# Ungültiger Port: 99999.\n# Host bad\n"));
    EXPECT_THAT(resolved("bad")["hostname"], ElementsAre("bad"));
    EXPECT_THAT(resolved("good")["port"], ElementsAre("2222"));
    // If only the Host line were missing, the user of the bad entry would fall to the block before
    // it, which is this one.
    EXPECT_NE(resolved("good")["user"], QStringList{"anna"});
}

TEST_F(OpenSSHExportTest, TheStartCommandReachesTheShellUnchanged)
{
    // The comment at the end must neither open a quote with its apostrophe nor swallow what the
    // export appends to the command.
    build({{.name = "a", .address = "a", .startCommand = R"(printf '%s|' "it's" 100% \\ # it's done)"}});

    const QString command = resolved("a")["remotecommand"].value(0);
    // With echo as the shell, the appended exec $SHELL -l prints -l, which proves that it is still
    // reached after the command.
    EXPECT_EQ(runTool("env", {"SHELL=echo", "sh", "-c", command}).out, "it's|100%|\\|-l\n");
}

/// Runs ssh on a terminal of its own, as from a user's terminal, until the condition holds or the time is up.
bool sshOnATerminalUntil(const QStringList& arguments, const std::function<bool()>& condition)
{
    std::vector<std::string> words{"ssh"};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    // The pointers lead into the strings, so they are taken only once the list is complete.
    // Growing it later could move them.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execvp(argv[0], argv.data());
        // Reached only if ssh cannot be started. It leaves the child at once, without running the
        // cleanup of the test program.
        _exit(127);
    }
    EXPECT_GT(child, 0);
    // Lets the read below return when there is nothing more, so that the condition gets its turn.
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    const bool held = eventually([&] {
        // What ssh shows has to be read, or it would stop once the terminal is full.
        while (read(terminal, buffer, sizeof buffer) > 0) {
        }
        return condition();
    });
    // The child has to be ended before it is waited for, as ssh would otherwise stay on in its
    // shell.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(terminal);
    return held;
}

/// A start line attaches to the session that is still there, so each waits for the one before to end.
void awaitTheEndOfTmux()
{
    // has-session fails once the session is gone.
    EXPECT_TRUE(eventually([] { return runTool("tmux", {"has-session", "-t", "quillmoor"}).status != 0; }));
}

TEST_F(OpenSSHExportTest, SshRunsTheStartLineAsTheProgramDoes)
{
    const Rig::Server server = Rig::keyHost();
    const QString result = server.home + "/start-line";
    // The first command reports whether it runs inside tmux, and a line break in a command
    // separates two commands. In the second, carriage return and line feed count as a line break
    // each. The third spans several lines and runs without tmux.
    const std::tuple<bool, QString, QByteArray> cases[] = {
        {true, "echo \"eins ${TMUX:+in tmux}\" > start-line\necho zwei >> start-line", "eins in tmux\nzwei\n"},
        {true, "echo 'a\r\nb' > start-line", "a\n\nb\n"},
        {false, "if true; then\n  printf '%s|' \"it's\" 100% \\\\ '!' > start-line\nfi", "it's|100%|\\|!|"},
    };
    for (const auto& [tmux, command, expected] : cases) {
        // Compares the whole content, so a file that is only half written is simply looked at
        // again.
        const auto hasRun = [&] { return QFile::exists(result) && readRegularFile(result) == expected; };
        QFile::remove(result);
        {
            // The session has to be closed at the end of this block, or tmux would not end and the
            // wait below would fail.
            ShellSession product(connectTo(server).client);
            product.start(
                100, 30, StartupLine::make(tmux, command), [](const QByteArray&) {}, [](const auto&) {});
            EXPECT_TRUE(eventually(hasRun)) << command.toStdString();
        }
        awaitTheEndOfTmux();

        // Otherwise the result of the first run would satisfy the second.
        QFile::remove(result);
        build({{.name = "rig",
                .address = server.address,
                .port = server.port,
                .user = server.user,
                .tmux = tmux,
                .startCommand = command}});
        // The host has no key entry, so the key is named here. Batch mode turns a question that
        // nobody could answer into a failure.
        EXPECT_TRUE(sshOnATerminalUntil({"-F", m_folder.filePath("config"), "-i", Rig::keyFile(),
                                         "-oIdentitiesOnly=yes", "-oBatchMode=yes", "-oStrictHostKeyChecking=no",
                                         "-oUserKnownHostsFile=/dev/null", "-oLogLevel=ERROR", "rig"},
                                        hasRun))
            << command.toStdString() << '\n'
            << resolved("rig")["remotecommand"].value(0).toStdString();
        awaitTheEndOfTmux();
    }
}

TEST_F(OpenSSHExportTest, KeyFilesGetSafeAndDistinctNames)
{
    QList<HostEntry> hosts;
    QList<KeyEntry> keys;
    for (const char* name : {"../../id", "Config", "id.pub", "ID", "…"}) {
        keys.append(newKey(name));
        // The key must belong to a host, as unused ones are not exported.
        hosts.append({.name = "host", .address = "host", .keyID = keys.last().id});
    }

    const auto result = build(hosts, keys, "long enough");

    // Names are compared without regard to case, so Config has to give way to the file config and
    // ID to id. A name ending in .pub could be mistaken for a public key and loses its dot, and
    // one without a usable character becomes key.
    EXPECT_THAT(result.privateKeyFiles, UnorderedElementsAre("id", "Config-2", "id-pub", "ID-2", "key"));
    // Five pairs of private and public key, and the config.
    EXPECT_EQ(result.files.size(), 11);
}

TEST_F(OpenSSHExportTest, NamesAdministrativeAccess)
{
    // User and group are recognised in any case, but rooter is not root. The group shared by two
    // hosts is named once.
    EXPECT_THAT(OpenSSHExport::adminAccess({{.name = "a", .user = "Root", .group = "Sysadmins"},
                                            {.name = "b", .user = "anna", .group = "ADMIN"},
                                            {.name = "c", .user = "rooter", .group = "Sysadmins"}}),
                ElementsAre("Gruppe „ADMIN“", "Gruppe „Sysadmins“", "Root@a"));
}

} // namespace
} // namespace qm::test
