/*
 * Tests export and import of a vault, and the folder for OpenSSH, against a real store and
 * keyring. The usual path is to export the fixture's profile, remove or change part of it, import
 * the payload again and compare records, secrets, settings and the counts in the report. Failures
 * are brought about by breakSaving, by a locked keyring or by a copy of the store taken between
 * two steps. Keyring and settings are shared by the contexts within a test, so a second, empty
 * store counts as a new profile only after forgetSecretsAndSettings.
 */
#include "Quillmoor/exports/VaultService.h"

#include "Quillmoor/exports/VaultRecords.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/vault/Korvalune.h"
#include "tests/Quillmoor/exports/VaultFixture.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/Rig.h"

#include <QDir>

#include <sys/stat.h>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class VaultServiceTest : public VaultFixture {
protected:
    VaultService::Export exported(const VaultContents& kinds = fullVaultSelection())
    {
        return await(VaultService::exportPayload(kinds, context));
    }

    static VaultService::ImportReport import(const VaultPayload& payload, ModelContext& target)
    {
        return await(VaultService::importPayload(payload, fullVaultSelection(), target));
    }

    // Takes the same path as an export by the user: entries for the hosts, the keys they need with
    // their private parts, then the files. The passphrase is the one that the askpass script of
    // the login test prints.
    OpenSSHExport::Result openSSHFolder(const QList<Host>& hosts)
    {
        const auto keys = await(VaultService::openSSHKeyEntries(hosts, true, context));
        return OpenSSHExport::build(VaultService::openSSHHostEntries(hosts, context), keys, Secret("long enough"),
                                    Date::now(), "Laptop");
    }

    static unsigned modeOf(const QString& path)
    {
        // Zeroed, so that a path that cannot be read yields mode 0, which matches none of the
        // expected modes.
        struct stat status = {};
        ::stat(qPrintable(path), &status);
        return status.st_mode & 0777;
    }
};

TEST_F(VaultServiceTest, AnEmptyProfileBecomesTheSameAndASecondImportChangesNoRecord)
{
    settings::windowOpacity.set(1.0);
    settings::autoReconnect.set(false);
    Preferences::standard().set("keyboard.barKeys", QStringList{"esc", "tab"});
    // Read before the keyring is cleared, as it could not be loaded for the comparison afterwards.
    const PrivateKeyMaterial material = KeyStore::loadKey(key.id);
    const auto [payload, skipped] = exported();
    EXPECT_THAT(skipped, IsEmpty());
    const QByteArray file = Korvalune::seal(payload, Secret("password"), {8, 1, 1});

    forgetSecretsAndSettings();
    // A second store beside the fixture's. The fixture's context keeps the originals, so the two
    // can be compared record by record.
    ModelContainer empty;
    ModelContext& target = empty.mainContext();
    const auto report = import(Korvalune::open(file, Secret("password")), target);

    EXPECT_THAT(report.failures, IsEmpty());
    EXPECT_EQ(target.all<Host>(), context.all<Host>());
    EXPECT_EQ(target.all<HostGroup>(), context.all<HostGroup>());
    EXPECT_EQ(target.all<Tag>(), context.all<Tag>());
    EXPECT_EQ(target.all<SSHKeyRef>(), context.all<SSHKeyRef>());
    EXPECT_EQ(target.all<KnownHost>(), context.all<KnownHost>());
    EXPECT_EQ(KeyStore::loadKey(key.id), material);
    EXPECT_EQ(KeyStore::loadPassword(host.id), Secret("größer"));
    // The three settings changed at the start of the test: opacity, reconnecting and the keys of
    // the bar.
    EXPECT_EQ(report.settings, 3);
    // Settings do not belong to a context, so exporting again from the old one shows what the
    // import has restored.
    EXPECT_EQ(exported().payload.settings, payload.settings);

    // From here on a single reported change fails the test. The second import has to recognise
    // each record as known instead of writing the same values again.
    QObject::connect(&target, &ModelContext::changed, [] { ADD_FAILURE() << "a record changed"; });
    const auto again = import(payload, target);
    EXPECT_EQ(again.unchangedHosts, 1);
    EXPECT_EQ(again.newKeys + again.passwords, 0);
}

TEST_F(VaultServiceTest, SecretsLeaveOnlyWhenChosen)
{
    const VaultPayload payload = exported(defaultVaultSelection()).payload;

    // The default selection does carry the key's record, just without its private part.
    EXPECT_FALSE(payload.keys.first().material);
    EXPECT_THAT(payload.passwords, IsEmpty());
    // Passwords chosen alone do not bring the hosts they belong to into the file.
    EXPECT_THAT(exported({VaultContent::passwords}).payload.hosts, IsEmpty());
}

TEST_F(VaultServiceTest, SecretsReachRecordsThatCameBySync)
{
    const VaultPayload payload = exported({VaultContent::privateKeys, VaultContent::passwords}).payload;
    // Records stay while their secrets go, which is the state of a device that got the records by
    // sync alone.
    clearKeyring();

    // The record was there before, so the count tells of the private key that was added, not of a
    // new record.
    EXPECT_EQ(import(payload, context).newKeys, 1);
    EXPECT_EQ(KeyStore::loadKey(key.id), payload.keys.first().material);
    EXPECT_EQ(KeyStore::loadPassword(host.id), Secret("größer"));
}

TEST_F(VaultServiceTest, AFailedSaveLeavesWholeRecordsAndARetryDuplicatesNothing)
{
    settings::autoReconnect.set(false);
    const VaultPayload payload = exported().payload;
    forgetSecretsAndSettings();
    context.remove<Host>(host.id);
    context.remove<HostGroup>(group.id);
    context.remove<SSHKeyRef>(key.id);

    breakSaving("SSHKeyRef");
    EXPECT_THROW(import(payload, context), StoreError);
    // No group was written either, so the keys come before the groups; and the secret of the key
    // whose record failed must not stay behind in the keyring.
    EXPECT_THAT(context.all<HostGroup>(), IsEmpty());
    EXPECT_THAT(keyLabels(), IsEmpty());
    mendSaving();

    // The steps before the host that failed stay, each whole; nothing that comes after the records is written.
    breakSaving();
    EXPECT_THROW(import(payload, context), StoreError);
    // The context must not show records that a failed save did not bring to disk.
    EXPECT_EQ(context.all<HostGroup>(), onDisk<HostGroup>());
    EXPECT_THAT(onDisk<HostGroup>(), ElementsAre(group));
    EXPECT_THAT(keyLabels(), ElementsAre("Quillmoor Key: Arbeit"));
    EXPECT_THAT(onDisk<Host>(), IsEmpty());
    // Passwords and settings follow the records. The payload holds false for autoReconnect, so
    // true shows that it was not applied.
    EXPECT_FALSE(KeyStore::loadPassword(host.id));
    EXPECT_TRUE(settings::autoReconnect.get());

    mendSaving();
    import(payload, context);
    EXPECT_THAT(onDisk<Host>(), ElementsAre(host));
    // The key was already written in the failed attempt; the retry must find it and not add a
    // second one.
    EXPECT_THAT(keyLabels(), ElementsAre("Quillmoor Key: Arbeit"));
}

/// Hosts in a group with a tag, each with a trusted key: enough to be written in several steps.
VaultPayload largeCatalogue(int hosts)
{
    VaultPayload payload{.exportedAt = Date::now(),
                         .device = "Rechenzentrum",
                         .contents = {VaultContent::hosts, VaultContent::knownHosts}};
    payload.groups = {{.id = QUuid::createUuid(), .name = "Rack", .createdAt = Date::now()}};
    payload.tags = {{QUuid::createUuid(), "rack-a"}};
    for (int index = 0; index < hosts; ++index) {
        // The known host further down uses the same address: "node7" becomes "node7.example" in
        // both.
        const QString name = QString("node%1").arg(index);
        payload.hosts.append({.id = QUuid::createUuid(),
                              .name = name,
                              .address = name + ".example",
                              .user = "admin",
                              .authMethodRaw = "key",
                              .groupID = payload.groups.first().id,
                              .tagIDs = {payload.tags.first().id},
                              .tmuxModeRaw = "inherit",
                              .createdAt = Date::now(),
                              .updatedAt = Date::now()});
        payload.knownHosts.append({QUuid::createUuid(), name + ".example", "ssh-ed25519",
                                   "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + QString(43, 'x'), "SHA256:" + name, "tofu",
                                   Date::now(), "Laptop"});
    }
    return payload;
}

TEST_F(VaultServiceTest, AnImportStoppedBetweenItsStepsLeavesWholeRecordsAndTheSameFileCompletesIt)
{
    constexpr int count = 20'000;
    const VaultPayload payload = largeCatalogue(count);
    // The hosts as they should look once stored, by ID, so that each one found on disk can be
    // compared as a whole.
    QHash<QUuid, Host> imported;
    for (const VaultHost& record : payload.hosts)
        imported.insert(record.id, fromVault(record));

    // After each step, the store as the next start would find it after a stop there; one with some of the hosts is
    // kept.
    int steps = 0;
    qsizetype largestStep = 0;
    const QTemporaryDir stoppedFolder;
    std::optional<ModelContainer> stopped;
    // Runs after each save of the import, while the next step is still to come. What it reads from
    // disk is therefore what a program stopped at this point would leave.
    QObject::connect(&context, &ModelContext::saved, [&](const QList<RecordChange>& changes) {
        ++steps;
        largestStep = std::max(largestStep, changes.size());
        const QList<Host> hosts = onDisk<Host>();
        const QList<HostGroup> groups = onDisk<HostGroup>();
        for (const Host& stored : hosts) {
            // The fixture's own host is on disk from the start and is not part of the payload.
            if (stored.id != host.id) {
                ASSERT_EQ(stored, imported.value(stored.id));
            }
        }
        // One host means that only the fixture's is there; two groups are the fixture's and
        // "Rack". Further hosts may appear only once their group is stored.
        EXPECT_TRUE(hosts.size() == 1 || groups.size() == 2) << "a host came before its group";
        // Keeps the first state in which some of the new hosts are stored but not all, that is
        // from 2 to 20,000 hosts on disk including the fixture's.
        if (stopped || hosts.size() == 1 || hosts.size() == count + 1)
            return;
        stopped.emplace(stoppedFolder.path());
        // The copy is written in one transaction, so the kept store holds this one state and not a
        // further half-finished one.
        stopped->mainContext().transaction([&] {
            for (const auto& record : onDisk<SSHKeyRef>())
                stopped->mainContext().insert(record);
            for (const auto& record : groups)
                stopped->mainContext().insert(record);
            for (const auto& record : onDisk<Tag>())
                stopped->mainContext().insert(record);
            for (const auto& record : hosts)
                stopped->mainContext().insert(record);
            for (const auto& record : onDisk<KnownHost>())
                stopped->mainContext().insert(record);
        });
    });
    EXPECT_EQ(import(payload, context).newHosts, count);
    EXPECT_GT(steps, 4);
    // What follows a save, such as the host list taking the records in, grows with them, however quickly they came.
    EXPECT_LE(largestStep, 2000);
    ASSERT_TRUE(stopped);

    ModelContext& again = stopped->mainContext();
    const qsizetype before = again.all<Host>().size();
    const auto report = import(payload, again);
    // The number before includes the fixture's host. With 1,001 hosts before, 1,000 came from the
    // file, so 20,001 - 1,001 = 19,000 are new and 1,000 unchanged.
    EXPECT_EQ(report.newHosts, count + 1 - before);
    EXPECT_EQ(report.unchangedHosts, before - 1);
    // Group and tag were written before the first host, so the stopped store already has them.
    EXPECT_EQ(report.newGroups + report.newTags, 0);
    EXPECT_EQ(again.all<Host>(), context.all<Host>());
    // The payload's known hosts and the one of the fixture; those written before the stop are not
    // doubled.
    EXPECT_EQ(again.all<KnownHost>().size(), count + 1);
}

TEST_F(VaultServiceTest, ALockedKeyringIsReportedAndCostsNothing)
{
    // The host gets a key of its own, so that the test can see whether the import exchanges it.
    context.update<Host>(host.id, [&](Host& stored) { stored.keyID = key.id; });
    VaultPayload payload = exported().payload;
    // The key now looks like one that this store does not know, and the host points to it. The
    // later date makes the file's host the newer one, so the import would take it over.
    payload.keys.first().id = QUuid::createUuid();
    payload.keys.first().fingerprint = "SHA256:another";
    payload.hosts.first().keyID = payload.keys.first().id;
    payload.hosts.first().name = "newer";
    payload.hosts.first().updatedAt = Date::now().plus(60);

    // Locked only after the payload was exported, since its secrets could not have been read
    // otherwise.
    const LockedKeyring locked;
    // The export goes on without the secrets it cannot read and names the key and the host they
    // belong to.
    EXPECT_THAT(exported().skipped, ElementsAre("Arbeit", "nas"));
    const VaultMerge::Local local = await(VaultService::localSnapshot(context));
    // A secret that is locked counts as present: the host still has its password, and the key is
    // not listed as lacking its private part.
    EXPECT_THAT(local.hostsWithPassword, ElementsAre(host.id));
    EXPECT_THAT(local.keysWithoutMaterial, IsEmpty());

    const auto report = import(payload, context);
    ASSERT_EQ(report.failures.size(), 2);
    EXPECT_TRUE(report.failures[0].startsWith("Key Arbeit: Schlüsselbund"));
    EXPECT_TRUE(report.failures[1].startsWith("Passwort newer: Schlüsselbund"));
    // Without its secret the new key gets no record. The host must then keep its old key instead
    // of pointing to one that does not exist.
    EXPECT_THAT(context.all<SSHKeyRef>(), ElementsAre(key));
    EXPECT_EQ(context.get<Host>(host.id)->keyID, key.id);
}

TEST_F(VaultServiceTest, AFileSetsNoForeignKeyAndCannotSwitchTheLockOff)
{
    VaultPayload payload{.contents = {VaultContent::settings}};
    // Both are on before the import. The file may switch neither off, yet only the app lock is
    // mentioned in the report.
    payload.settings = {{"security.appLock", false}, {"sync.data", false}};
    const auto report = import(payload, context);
    EXPECT_EQ(report.settings, 0);
    EXPECT_TRUE(report.keptAppLock);
    EXPECT_TRUE(settings::appLock.get() && settings::syncData.get());

    // Off on both sides, the value switches nothing and is counted as the preview counted it.
    settings::appLock.set(false);
    const auto alreadyOff = import(payload, context);
    EXPECT_FALSE(alreadyOff.keptAppLock);
    EXPECT_EQ(alreadyOff.settings, 1);
    // The other direction is allowed: a file may switch the lock on.
    payload.settings["security.appLock"] = true;
    EXPECT_FALSE(import(payload, context).keptAppLock);
    EXPECT_TRUE(settings::appLock.get());
}

TEST_F(VaultServiceTest, APasswordIsKeptForAHostThatIsNotThere)
{
    const QUuid gone = QUuid::createUuid();
    VaultMerge::Plan plan;
    // The plan is made by hand, so it can hold a password whose host is missing from the store.
    plan.passwords = {{gone, Secret("geheim")}, {host.id, Secret("neu")}};

    EXPECT_EQ(await(VaultService::apply(plan, context)).passwords, 2);
    EXPECT_EQ(KeyStore::loadPassword(gone), Secret("geheim"));
    // With no host to take a name from, the label falls back to the plain word "Host".
    EXPECT_THAT(labels({"service", "quillmoorapp.password"}),
                testing::UnorderedElementsAre("Quillmoor Passwort: Host", "Quillmoor Passwort: nas"));
}

TEST_F(VaultServiceTest, OnlyKeysThatHostsLogInWithGoToOpenSSH)
{
    // The group's key still applies to this host, but it logs in by password, so the key must stay
    // out of the folder.
    Host byPassword = host;
    byPassword.authMethodRaw = "password";
    EXPECT_THAT(openSSHFolder({byPassword}).files.keys(), ElementsAre("config"));
    // The same host given twice still yields a single pair of key files.
    EXPECT_THAT(openSSHFolder({host, byPassword, host}).files.keys(), ElementsAre("Arbeit", "Arbeit.pub", "config"));

    clearKeyring();
    // With private parts wanted, a missing secret is an error and not a folder without the key.
    // Without them the entry can be built from the record alone, as the next check shows.
    EXPECT_THROW(openSSHFolder({host}), KeyStore::Failure);
    EXPECT_EQ(await(VaultService::openSSHKeyEntries({host}, false, context)).size(), 1);
}

TEST_F(VaultServiceTest, SshLogsInWithAnExportedFolder)
{
    const auto [material, info] = KeyMaterial::probe(Secret(readRegularFile(Rig::keyFile())));
    Host server("Mein Server", Rig::keyHost().address, Rig::keyHost().port, Rig::keyHost().user);
    server.keyID = KeyService::importKey(material, info, "rig", context).id;
    // Quotes, a dollar sign and a percent sign have to survive the config file, where ssh gives
    // the percent sign a meaning of its own. The remote shell works out 6*7, so the expected
    // output is "it's 42%".
    server.startCommand = "echo \"it's $((6*7))%\"; exit";
    const QString ssh = QDir::home().filePath(".ssh");
    writeFile(ssh + "/config", "Include ~/.ssh/quillmoor/config\n");
    // Prints the passphrase of the exported key. It must be executable, because ssh runs it as a
    // program.
    writeFile(ssh + "/askpass", "#!/bin/sh\necho long enough\n", 0700);

    VaultService::writeOpenSSHFolder(openSSHFolder({server}), ssh + "/quillmoor");

    // With "force", ssh asks the script even when a terminal is there. The host's name contains a
    // space, which separates patterns in an ssh config, so its alias is "Mein-Server".
    const ToolResult login = runTool("env", {"SSH_ASKPASS=" + ssh + "/askpass", "SSH_ASKPASS_REQUIRE=force", "ssh",
                                             "-F", ssh + "/config", "-oStrictHostKeyChecking=no", "Mein-Server"});
    EXPECT_EQ(login.out.trimmed(), "it's 42%") << login.err.constData();
    EXPECT_EQ(modeOf(ssh + "/quillmoor"), 0700);
    // ssh refuses a private key that others can read, so the mode is needed for the login as well
    // as for secrecy.
    EXPECT_EQ(modeOf(ssh + "/quillmoor/rig"), 0600);
    EXPECT_EQ(modeOf(ssh + "/quillmoor/config"), 0644);
}

TEST_F(VaultServiceTest, AnOpenSSHFolderReplacesAnEarlierExportButNothingElse)
{
    const QTemporaryDir parent;
    const QString path = parent.filePath("quillmoor");
    const OpenSSHExport::Result result{{{"config", "new"}}};
    writeFile(path + "/config", "old");
    // A key from an earlier export that the new one lacks. It has to disappear, so writing over
    // files of the same name is not enough.
    writeFile(path + "/stale-key", "old");

    VaultService::writeOpenSSHFolder(result, path);
    EXPECT_THAT(QDir(path).entryList(QDir::Files | QDir::Hidden), ElementsAre("config"));
    EXPECT_EQ(readRegularFile(path + "/config"), "new");

    // A subfolder is something an export does not contain, so the folder now counts as the user's
    // own and must be refused untouched.
    writeFile(path + "/src/main.cpp", "work");
    EXPECT_THROW(VaultService::writeOpenSSHFolder(result, path), FileError);
    EXPECT_EQ(readRegularFile(path + "/src/main.cpp"), "work");
    // The refusal leaves no other folder beside the target, not even a hidden one.
    EXPECT_THAT(QDir(parent.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre("quillmoor"));
}

} // namespace
} // namespace qm::test
