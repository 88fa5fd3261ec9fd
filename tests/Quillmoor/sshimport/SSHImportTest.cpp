#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/sshimport/ImportPreviewView.h"
#include "Quillmoor/ui/Switch.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/keys/ScreenFixture.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/Rig.h"

#include <QDir>
#include <QMessageAuthenticationCode>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Result = SSHImportService::Result;

template <typename Range, typename Member>
QStringList each(const Range& items, Member member)
{
    QStringList texts;
    for (const auto& item : items)
        texts.append(std::invoke(member, item));
    return texts;
}

class SSHImportTest : public ScreenFixture {
protected:
    SSHImportTest()
    {
        ssh.removeRecursively();
        QDir().mkpath(ssh.path());
    }

    void write(const QString& name, const QString& text) const { writeFile(ssh.filePath(name), text.toUtf8()); }

    void generate(const QString& name, const QString& passphrase = {}, const QString& type = "ed25519") const
    {
        ASSERT_EQ(runTool("ssh-keygen", {"-t", type, "-a", "1", "-N", passphrase, "-f", ssh.filePath(name)}).status, 0);
    }

    /// Every name, mode, time of change and byte of the folder.
    QByteArray snapshot() const { return runTool("tar", {"-C", ssh.path(), "--sort=name", "-c", "."}).out; }

    /// Each stored host as "name user@address:port key".
    QStringList storedHosts() const
    {
        return each(onDisk<Host>(), [&](const Host& host) {
            return QString("%1 %2@%3:%4 %5")
                .arg(host.name, host.user, host.address, QString::number(host.port),
                     context.get<SSHKeyRef>(host.keyID).value_or(SSHKeyRef("-")).name);
        });
    }

    void scan() { await(service.scan(context)); }
    Result import() { return await(service.importSelected(context)); }

    QDir ssh{StandardFolders::ssh()};
    const QString hostKey = Rig::hostKey();
    SSHImportService service;
};

TEST_F(SSHImportTest, OffersOnlyPrivateKeysAndNeverWaitsForAPipe)
{
    const QString key = KeyMaterial::generateEd25519("test").material.openSSH.text();
    for (const char* name : {"a_key", "B_key", ".hidden", "key.pub", "folder/key"})
        write(name, key);
    write("fits", key.leftJustified(65'535, '\n'));
    write("huge", key.leftJustified(65'536, '\n'));
    write("notes", "no key");
    write("old", "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n");
    for (const char* name : {"pipe", "config", "known_hosts"})
        ASSERT_EQ(mkfifo(qPrintable(ssh.filePath(name)), 0600), 0);

    scan();
    EXPECT_THAT(each(service.keys(), &SSHFolder::KeyFile::fileName), ElementsAre("B_key", "a_key", "fits"));
    EXPECT_THAT(each(service.skipped(), &SSHFolder::SkippedFile::fileName), ElementsAre("old"));
    EXPECT_THAT(service.warnings(), ElementsAre("config: Keine reguläre Datei", "Keine ~/.ssh/config gefunden.",
                                                "known_hosts: Keine reguläre Datei"));

    EXPECT_EQ(import(), (Result{0, 1, 0, {"a_key", "fits"}}));
    EXPECT_EQ(service.keys().last().error, "Dieser Key ist schon vorhanden (B_key).");
}

TEST_F(SSHImportTest, NamesAFileThatCannotBeReadOnce)
{
    write("inc.conf", "Host included\n");
    write("config", "Include inc.conf\nHost nas\n");
    ASSERT_EQ(chmod(qPrintable(ssh.filePath("inc.conf")), 0), 0);

    scan();
    EXPECT_THAT(each(service.skipped(), [](const auto& file) { return file.fileName + ": " + file.reason; }),
                ElementsAre("inc.conf: Keine Berechtigung"));
    EXPECT_THAT(service.warnings(), ElementsAre("inc.conf: Keine Berechtigung"));
    EXPECT_THAT(each(service.hosts(), [](const auto& host) { return host.imported.alias; }), ElementsAre("nas"));
}

TEST_F(SSHImportTest, LinksHostsToTheirKeysAndLeavesTheFolderAsItWas)
{
    generate("id_ed25519");
    generate("work");
    write("config", "Include conf.d/*.conf ~/.ssh/late nowhere/*\nHost plain\n");
    write("conf.d/b.conf", "Host full\n IdentityFile missing\n IdentityFile " + ssh.filePath("work"));
    write("conf.d/a.conf", "Host tilde\n HostName NAS\n Port 2222\n User admin\n IdentityFile ~/.ssh/work\n");
    write("conf.d/a.conf.bak", "Host backup\n");
    write("late", "Host lost\n IdentityFile /elsewhere/work\n");
    write("known_hosts", "[nas]:2222 " + hostKey + "\nnas,plain " + hostKey + "\n@cert-authority * " + hostKey + '\n');
    const QByteArray before = snapshot();

    scan();
    EXPECT_THAT(each(service.otherKnownHosts(), &KnownHostRecord::hostPattern), ElementsAre("nas"));
    EXPECT_EQ(import(), (Result{4, 2, 2, {}}));
    EXPECT_THAT(storedHosts(), ElementsAre("tilde admin@NAS:2222 work", "full tester@full:22 work",
                                           "lost tester@lost:22 -", "plain tester@plain:22 id_ed25519"));

    scan();
    EXPECT_FALSE(service.canImport());
    service.setImportOtherKnownHosts(true);
    EXPECT_EQ(import(), (Result{0, 0, 1, {}}));
    EXPECT_THAT(each(onDisk<KnownHost>(), &KnownHost::source), ElementsAre("import", "import", "import"));
    EXPECT_TRUE(before.size() > 0 && snapshot() == before);
}

TEST_F(SSHImportTest, KnowsAStoredHostByItsAddressInAnyCaseItsPortAndItsUser)
{
    for (const auto& [address, port, user] : {std::tuple("Example.COM", 22, "tester"),
                                              {"other.org", 22, ""},
                                              {"port.org", 2222, "tester"},
                                              {"kelvin.org", 22, "tester"}})
        context.insert(Host("stored", address, port, user));
    write("config", "Host same\n HostName example.com\nHost emptyUser\n HostName other.org\n"
                    "Host otherPort\n HostName port.org\nHost samePort\n HostName port.org\n Port 2222\n"
                    "Host otherUser\n HostName example.com\n User root\nHost folded\n HostName \u212Aelvin.org\n");

    scan();
    EXPECT_THAT(each(service.hosts(), [](const auto& host) { return host.alreadyExists ? "stored" : "new"; }),
                ElementsAre("stored", "new", "new", "stored", "new", "stored"));
}

TEST_F(SSHImportTest, AKeyThatFailedCanBeTriedAgain)
{
    generate("locked", "phrase");
    write("config", "Host nas\n");
    scan();
    auto key = [&]() -> auto&
    {
        return service.keys().first();
    };

    EXPECT_EQ(import(), (Result{1, 0, 0, {"locked"}}));
    EXPECT_EQ(key().error, "Der Key ist mit einer Passphrase geschützt.");
    key().passphrase = Secret("phrase");
    {
        const LockedKeyring locked;
        EXPECT_EQ(import(), (Result{0, 0, 0, {"locked"}}));
    }
    EXPECT_EQ(import(), (Result{0, 1, 0, {}}));
    EXPECT_EQ(key().error, std::nullopt);
    EXPECT_EQ(KeyStore::loadKey(onDisk<SSHKeyRef>().value(0).id).passphrase, Secret("phrase"));
}

TEST_F(SSHImportTest, TheSheetIsDoneOnlyWhenTheSaveSucceeded)
{
    write("config", "Host nas\n");
    write("known_hosts", "nas " + hostKey);
    (new ImportPreviewView(context, &window))->open();
    press("Keine");
    EXPECT_TRUE(shows("0 Keys, 0 Hosts ausgewählt"));
    press("Alle");

    breakSaving("Host");
    press("Importieren");
    EXPECT_TRUE(shows("kaputt"));
    EXPECT_THAT(context.all<KnownHost>(), IsEmpty());

    mendSaving();
    press("Importieren");
    EXPECT_TRUE(shows("Importiert: 1 Host, 0 Keys, 1 Host-Key"));
    press("OK");
    EXPECT_EQ(front(), &window);
}

TEST_F(SSHImportTest, HostRowsThatComeLaterFollowTheChoicesMadeBefore)
{
    QString config;
    for (int number = 0; number < 1000; ++number)
        config += QString("Host node%1\n").arg(number);
    write("config", config);
    (new ImportPreviewView(context, &window))->open();
    const auto switches = [&] { return front()->findChildren<Switch*>(); };
    ASSERT_TRUE(shows("Hosts (1000)"));

    press("Keine");
    EXPECT_TRUE(shows("0 Keys, 0 Hosts ausgewählt"));
    ASSERT_TRUE(eventually([&] { return switches().size() == 1000; }));
    EXPECT_TRUE(std::ranges::none_of(switches(), &Switch::isChecked));
    press("Alle");
    EXPECT_TRUE(shows("0 Keys, 1000 Hosts ausgewählt"));
}

TEST_F(SSHImportTest, ALongSearchOfHashedNamesSaysHowFarItHasComeAndEndsWithTheSheet)
{
    QString config;
    for (int number = 0; number < 1000; ++number)
        config += QString("Host node%1\n").arg(number);
    write("config", config);
    QByteArray lines;
    for (int number = 0; number < 100'000; ++number) {
        const QByteArray salt = QByteArray::number(number).leftJustified(20, '.');
        const QByteArray name = "node" + QByteArray::number(number);
        const QByteArray hash = QMessageAuthenticationCode::hash(name, salt, QCryptographicHash::Sha1);
        lines += "|1|" + salt.toBase64() + '|' + hash.toBase64() + ' ' + hostKey.toUtf8() + '\n';
    }
    writeFile(ssh.filePath("known_hosts"), lines);
    // Threads of our own bear the program's name; Qt's have names of their own.
    const auto threads = [] {
        const auto name = [](const QString& task) {
            QFile file("/proc/self/task/" + task + "/comm");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return std::ranges::count(tasks, name(QString::number(getpid())), name);
    };
    const qsizetype before = threads();

    (new ImportPreviewView(context, &window))->open();
    ASSERT_TRUE(shows("Gehashte Einträge in known_hosts geprüft: "));
    EXPECT_TRUE(eventually([&] { return threads() > before + 1; })) << "the search on all cores";
    press("Abbrechen");
    EXPECT_EQ(front(), &window);
    EXPECT_TRUE(eventually([&] { return threads() <= before; }, 2s));
}

TEST_F(SSHImportTest, TheDryRunNeedsNeitherDisplayNorBus)
{
    generate("id_ed25519");
    generate("id_ecdsa\x1b[2J", "", "ecdsa");
    write("config", "Host nas\n IdentityFile ~/.ssh/id_ed25519\n IdentityFile a\\b\nHost pi\nMatch all\n");
    write("known_hosts", "nas " + hostKey);
    QProcessEnvironment environment;
    environment.insert("HOME", QDir::homePath());

    const ToolResult run =
        runTool(QCoreApplication::applicationDirPath() + "/quillmoor", {"--import-dry-run"}, {}, environment);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out.split('\n'),
                ElementsAre("Keys:", "  id_ed25519 Ed25519 selected=true vorhanden=false",
                            "Übersprungen:", testing::Truly([](const QByteArray& line) {
                                return line.startsWith("  id_ecdsa\\u{1b}[2J: ");
                            }),
                            "Hosts:", R"(  nas ids=["~/.ssh/id_ed25519", "a\\b"] hostKeys=1)", "  pi ids=[] hostKeys=0",
                            R"(Warnungen: ["`Match`-Blöcke werden ignoriert."])", ""));
}

} // namespace
} // namespace qm::test
