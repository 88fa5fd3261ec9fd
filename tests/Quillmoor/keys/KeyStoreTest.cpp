/*
 * Checks KeyStore against a running keyring, with secret-tool acting as the other program that
 * plants items and reads labels. Secrets are saved, loaded, moved and removed by service and
 * account, where the account is a UUID in text form. The second fixture covers builds with several
 * places for an item: the login place, a local one and a synchronizable one. Its tests depend on
 * the stored sync setting, which decides where new items go and whether a migration is pending.
 */
#include "Quillmoor/keys/KeyStore.h"

#include "Quillmoor/settings/Settings.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/ScopedVariable.h"

#include <QFile>

#include <thread>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString passwords = KeyStore::passwordService;

class KeyStoreTest : public testing::Test {
protected:
    KeyStoreTest() { clearKeyring(); }
    // The sync setting is stored outside the test object, so it is removed here to keep one test's
    // choice from reaching the next.
    ~KeyStoreTest() override { settings::syncData.remove(); }

    static QStringList item(const QUuid& id) { return {"service", passwords, "account", uuidString(id)}; }

    // Goes round KeyStore to create an item with the extra attribute keychain=login. The label
    // "Alt" later shows whether an item was moved as it was or saved anew.
    static void plantLoginItem(const QUuid& id, const QByteArray& password)
    {
        secretTool(QStringList{"store", "--label=Alt", "keychain", "login"} + item(id), password);
    }

    const QUuid host = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
};

class KeyStorePlacesTest : public KeyStoreTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!KeyStore::useDataProtection())
            GTEST_SKIP() << "A build without sync has only one place.";
    }
};

TEST_F(KeyStoreTest, KeepsOneItemPerSecretWhereOtherProgramsSeeIt)
{
    KeyStore::savePassword(Secret("old"), host, "nas");
    // The second save for the same account replaces both the secret and the label, so exactly one
    // label is found. The umlaut and the final newline must survive unchanged.
    KeyStore::savePassword(Secret("gehéim\n"), host, "NAS ü");
    EXPECT_THAT(labels(item(host)), ElementsAre("Quillmoor Passwort: NAS ü"));
    EXPECT_EQ(secretTool(QStringList{"lookup"} + item(host)).out, "gehéim\n");
    EXPECT_EQ(KeyStore::loadPassword(other), std::nullopt);

    const PrivateKeyMaterial material{SSHKeyKind::rsa, Secret("text\n"), Secret("phrase")};
    KeyStore::saveKey(material, host, "Arbeit");
    EXPECT_THAT(keyLabels(), ElementsAre("Quillmoor Key: Arbeit"));

    KeyStore::remove(passwords, uuidString(host));
    // Removing an item that is already gone is no error. The key saved under the same UUID stays,
    // since it belongs to another service.
    KeyStore::remove(passwords, uuidString(host));
    EXPECT_THAT(labels(item(host)), IsEmpty());
    EXPECT_EQ(KeyStore::loadKey(host), material);
    // A missing key throws NotFound, whereas a missing password is an ordinary empty result.
    EXPECT_EQ(thrownBy<KeyStore::Failure>([&] { KeyStore::loadKey(other); })->kind(),
              KeyStore::Failure::Kind::NotFound);
}

TEST_F(KeyStoreTest, GivesBackAnyBytes)
{
    // The explicit length 4 keeps the bytes after the leading NUL; without it the array would end
    // there.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\0a\xff\0", 4), QByteArray(100'000, 'x')}) {
        KeyStore::saveDeviceKey(Secret(bytes));
        EXPECT_EQ(KeyStore::loadDeviceKey(), Secret(bytes));
    }
    // Passwords are treated as text: the lone byte 0xFF is not valid UTF-8 and comes back as
    // U+FFFD, while the device key above keeps its bytes.
    KeyStore::savePassword(Secret("a\xff"), host, "nas");
    EXPECT_EQ(KeyStore::loadPassword(host), Secret("a\uFFFD"));
}

TEST_F(KeyStoreTest, ALockedKeyringIsAnErrorAndLosesNothing)
{
    KeyStore::savePassword(Secret("pw"), host, "nas");
    {
        const LockedKeyring locked;
        const QString reading = "Schlüsselbund (lesen): Der Schlüsselbund ist gesperrt.";
        EXPECT_EQ(errorTextOf([&] { KeyStore::loadPassword(host); }), reading);
        EXPECT_EQ(errorTextOf([&] { KeyStore::loadDeviceKey(); }), reading);
        EXPECT_EQ(errorTextOf([&] { KeyStore::exists(passwords, uuidString(host)); }), reading);
        EXPECT_EQ(errorTextOf([&] { KeyStore::moveItem(passwords, host, other); }), reading);
        EXPECT_EQ(errorTextOf([&] { KeyStore::savePassword(Secret("new"), host, "nas"); }),
                  "Schlüsselbund (speichern): Der Schlüsselbund ist gesperrt.");
        EXPECT_EQ(errorTextOf([&] { KeyStore::remove(passwords, uuidString(host)); }),
                  "Schlüsselbund (löschen): Der Schlüsselbund ist gesperrt.");
        // Migration collects its errors instead of throwing. With only one place there is nothing
        // to move, so a locked keyring then causes no error.
        EXPECT_EQ(KeyStore::migrateAll().errors.isEmpty(), !KeyStore::useDataProtection());
    }
    // Still the first password: neither the failed save nor the failed removal, nor the move,
    // touched the item.
    EXPECT_EQ(KeyStore::loadPassword(host), Secret("pw"));
}

TEST_F(KeyStoreTest, AMissingSessionBusIsAnError)
{
    // In a new process, since this one stays connected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program again for the child, which runs this line too
    // and so has the broken address before KeyStore first connects.
    const ScopedVariable noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const auto readWithoutBus = [&] {
        // EXPECT_EXIT matches its pattern against stderr, so the error text is printed there. Were
        // nothing thrown, the pattern would not match although the exit code is 0.
        fputs(qPrintable(errorTextOf([&] { KeyStore::loadPassword(host); })), stderr);
        _exit(0);
    };
    EXPECT_EXIT(readWithoutBus(), testing::ExitedWithCode(0), "\\(lesen\\): Kein Schl.* erreichbar");
}

TEST_F(KeyStoreTest, ServesSeveralThreadsAtOnce)
{
    const auto work = [] {
        // Each thread works on its own UUID, so a wrong value means that calls got mixed up and
        // not that another thread overwrote the item.
        const QUuid id = QUuid::createUuid();
        for (int round = 0; round < 10; ++round) {
            const Secret password(id.toByteArray() + QByteArray::number(round));
            KeyStore::savePassword(password, id, "nas");
            EXPECT_TRUE(KeyStore::exists(passwords, uuidString(id)));
            EXPECT_EQ(KeyStore::loadPassword(id), password);
        }
    };
    // The jthreads join when the array is destroyed, after this thread has done its own share of
    // the work.
    const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work)};
    work();
}

TEST_F(KeyStoreTest, MovesAnItemButNeverOverAnother)
{
    EXPECT_FALSE(KeyStore::moveItem(passwords, host, other));

    KeyStore::savePassword(Secret("first"), host, "nas");
    // Source and target are the same item here. Treating the target as occupied and dropping the
    // source would lose the secret.
    EXPECT_TRUE(KeyStore::moveItem(passwords, host, host));
    EXPECT_TRUE(KeyStore::moveItem(passwords, host, other));
    EXPECT_THAT(labels(item(other)), ElementsAre("Quillmoor Passwort: nas"));
    EXPECT_EQ(KeyStore::loadPassword(host), std::nullopt);

    KeyStore::savePassword(Secret("second"), host, "nas");
    // The target is taken, so it keeps "first" and the source is dropped. The result is still
    // true, because the source existed.
    EXPECT_TRUE(KeyStore::moveItem(passwords, host, other));
    EXPECT_EQ(KeyStore::loadPassword(other), Secret("first"));
    EXPECT_EQ(KeyStore::loadPassword(host), std::nullopt);
}

TEST_F(KeyStorePlacesTest, ALoginItemIsReadMovedAndDeletedLikeAnyOther)
{
    plantLoginItem(host, "old");
    // Reading moves the item out of the login place. It keeps its label "Alt", and no login item
    // is left.
    EXPECT_EQ(KeyStore::loadPassword(host), Secret("old"));
    EXPECT_THAT(labels(item(host)), ElementsAre("Alt"));
    EXPECT_THAT(labels({"keychain", "login"}), IsEmpty());

    // An item that exists only in the login place counts as an occupied target as well, so "own"
    // wins over "old".
    plantLoginItem(other, "own");
    EXPECT_TRUE(KeyStore::moveItem(passwords, host, other));
    EXPECT_EQ(KeyStore::loadPassword(other), Secret("own"));
    const QUuid spare = QUuid::createUuid();
    plantLoginItem(spare, "spare");
    EXPECT_TRUE(KeyStore::moveItem(passwords, spare, other));
    EXPECT_EQ(KeyStore::loadPassword(spare), std::nullopt);
    EXPECT_EQ(KeyStore::loadPassword(other), Secret("own"));

    // Now the account has two items, a current one and a login copy. Removing must delete both, or
    // the stale one would be read next time.
    plantLoginItem(other, "stale");
    KeyStore::remove(passwords, uuidString(other));
    EXPECT_THAT(labels({"service", passwords}), IsEmpty());
}

TEST_F(KeyStorePlacesTest, MigrationLeavesExactlyOneSynchronizableItemForEachSecret)
{
    settings::syncData.set(false);
    KeyStore::savePassword(Secret("new"), host, "nas");
    plantLoginItem(host, "outdated");
    plantLoginItem(other, "old");
    // Both login items count as moved, but the outdated one gives way to the newer password of the
    // same account, as the load further down shows.
    EXPECT_EQ(KeyStore::migrateAll().description(),
              "aus Login-Schlüsselbund: 2, in iCloud-Schlüsselbund: 0, Fehler: 0");

    settings::syncData.set(true);
    KeyStore::saveDeviceKey(Secret("wrapped"));
    // Two passwords become synchronizable. The device key is not counted and stays local.
    EXPECT_EQ(KeyStore::migrateAll().description(),
              "aus Login-Schlüsselbund: 0, in iCloud-Schlüsselbund: 2, Fehler: 0");
    EXPECT_THAT(labels({"service", passwords}), testing::UnorderedElementsAre("Alt", "Quillmoor Passwort: nas"));
    EXPECT_EQ(KeyStore::loadPassword(host), Secret("new"));
    EXPECT_EQ(KeyStore::loadPassword(other), Secret("old"));
    EXPECT_FALSE(KeyStore::exists(KeyStore::deviceKeyService, KeyStore::deviceKeyAccount, true));

    settings::syncData.set(false);
    // With sync off, saving updates the synchronizable item already there; a second, local item
    // would leave two secrets for one account.
    KeyStore::savePassword(Secret("newer"), host, "nas");
    EXPECT_TRUE(KeyStore::exists(passwords, uuidString(host), true));
    EXPECT_FALSE(KeyStore::exists(passwords, uuidString(host), false));
}

TEST_F(KeyStorePlacesTest, StartUpAsksTheKeyringOnlyWhileSomethingMayBeLeftToMove)
{
    // Without this file a pass counts as still to be done, whatever earlier tests have left
    // behind.
    QFile::remove(StandardFolders::data() + "/keyring-moved");
    settings::syncData.set(false);
    EXPECT_TRUE(KeyStore::migrationPending());
    {
        const LockedKeyring locked;
        // The locked keyring stops this pass, which therefore must not be recorded as finished.
        KeyStore::migrateAll();
    }
    EXPECT_TRUE(KeyStore::migrationPending()) << "a pass that did not get through";

    plantLoginItem(host, "old");
    EXPECT_EQ(KeyStore::migrateAll().fromLogin, 1);
    EXPECT_FALSE(KeyStore::migrationPending());
    KeyStore::savePassword(Secret("local"), other, "pi");
    EXPECT_FALSE(KeyStore::migrationPending());

    settings::syncData.set(true);
    EXPECT_TRUE(KeyStore::migrationPending()) << "local items to be made synchronizable";
    // The two are the item that came from the login place and the one saved locally while sync was
    // off.
    EXPECT_EQ(KeyStore::migrateAll().toICloud, 2);
    EXPECT_FALSE(KeyStore::migrationPending());
    KeyStore::savePassword(Secret("synchronizable"), QUuid::createUuid(), "db");
    EXPECT_FALSE(KeyStore::migrationPending());

    settings::syncData.set(false);
    // A local save after a finished pass has to be remembered, so that switching sync on asks for
    // another pass.
    KeyStore::savePassword(Secret("local again"), QUuid::createUuid(), "web");
    settings::syncData.set(true);
    EXPECT_TRUE(KeyStore::migrationPending()) << "an item saved while sync was off";
}

} // namespace
} // namespace qm::test
