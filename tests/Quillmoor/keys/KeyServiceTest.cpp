/*
 * Exercises KeyService over a store and the desktop keyring, checking that a key's record and its
 * secret appear and vanish together. The fixture empties the keyring first and generates an
 * Ed25519 key that the tests import. Results are read back from the context, from disk and through
 * secret-tool, so a change that reached only one side shows up. Known host entries use the same
 * store.
 */
#include "Quillmoor/keys/KeyService.h"

#include "Quillmoor/keys/KeyStore.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/Quillmoor/store/StoreFixture.h"
#include "tests/support/LockedKeyring.h"

#include <QDir>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class KeyServiceTest : public StoreFixture {
protected:
    KeyServiceTest() { clearKeyring(); }

    SSHKeyRef import(const QString& name) { return KeyService::importKey(key.material, key.info, name, context); }

    bool trust(const QString& pattern, const QString& line, const QString& source)
    {
        return KeyService::addKnownHost({pattern, line, source}, context);
    }

    const KeyMaterial::Key key = KeyMaterial::generateEd25519("test");
};

TEST_F(KeyServiceTest, AKeyIsARecordAndASecretThatComeAndGoTogether)
{
    const SSHKeyRef stored = import("Mein Rechner\nssh-rsa\tx\u2028y\x1b");
    // The space, newline, tab, U+2028 and escape character each turn into one hyphen, so a name
    // can add neither a field nor a second line to the public key.
    EXPECT_EQ(stored.publicKeyOpenSSH, key.info.publicKeyOpenSSH + " Mein-Rechner-ssh-rsa-x-y-");
    EXPECT_THAT(onDisk<SSHKeyRef>(), ElementsAre(stored));
    EXPECT_EQ(KeyStore::loadKey(stored.id), key.material);

    KeyService::deleteKey(stored, context);
    EXPECT_THAT(onDisk<SSHKeyRef>(), IsEmpty());
    EXPECT_THAT(keyLabels(), IsEmpty());

    import("");
    EXPECT_EQ(errorTextOf([&] { KeyService::importNewKey(key.material, key.info, "again", context); }),
              "Dieser Key ist schon vorhanden (Ed25519).");
    // This record has no item in the keyring, and deleting it must still work. The one record left
    // is the key imported above.
    KeyService::deleteKey(add(SSHKeyRef("synced without its secret")), context);
    EXPECT_EQ(onDisk<SSHKeyRef>().size(), 1);
}

TEST_F(KeyServiceTest, NoFileHoldsTheSecret)
{
    import("Arbeit");
    // Index 0 is the BEGIN line. Index 4 lies beyond the public part, which the store holds
    // anyway.
    const QByteArray privateLine = key.material.openSSH.view().toByteArray().split('\n').at(4);
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    KeyStore::savePassword(Secret::fromText(password), add(Host("nas", "nas", 22, "root")).id, "nas");
    const ToolResult search =
        runTool("grep", {"-rlF", "-e", privateLine, "-e", password, "--", folder.path(), QDir::homePath()});
    // grep exits with 1 when it searched and found nothing; an error gives 2, so an unreadable
    // folder cannot pass for a clean result.
    EXPECT_EQ(search.status, 1) << search.out.toStdString();
}

TEST_F(KeyServiceTest, AFailureOnEitherSideChangesNeither)
{
    const SSHKeyRef stored = import("Arbeit");
    {
        const LockedKeyring locked;
        EXPECT_TRUE(thrownBy<KeyStore::Failure>([&] { import("second"); }));
        EXPECT_TRUE(thrownBy<KeyStore::Failure>([&] { KeyService::deleteKey(stored, context); }));
    }
    // Now the keyring works and the store fails, so a secret already written or removed has to be
    // put back.
    breakSaving("SSHKeyRef");
    EXPECT_TRUE(thrownBy<StoreError>([&] { import("second"); }));
    EXPECT_TRUE(thrownBy<StoreError>([&] { KeyService::deleteKey(stored, context); }));

    EXPECT_THAT(context.all<SSHKeyRef>(), ElementsAre(stored));
    EXPECT_THAT(keyLabels(), ElementsAre("Quillmoor Key: Arbeit"));
    EXPECT_EQ(KeyStore::loadKey(stored.id), key.material);
}

TEST_F(KeyServiceTest, StoresAHostKeyOncePerPatternAndLetsAnImportWin)
{
    const QString line = key.info.publicKeyOpenSSH;
    EXPECT_FALSE(trust("nas", "ssh-ed25519 broken", "tofu"));
    EXPECT_TRUE(trust("nas", line + " comment", "tofu"));
    EXPECT_TRUE(trust("[nas]:2222", line, "tofu"));
    // False means that no record was added, yet this call does change the existing one: its source
    // becomes "import", and the later "tofu" call leaves that alone.
    EXPECT_FALSE(trust("nas", line + " other", "import"));
    EXPECT_FALSE(trust("nas", line, "tofu"));

    EXPECT_THAT(KeyService::knownHostRecords("nas", context), ElementsAre(KnownHostRecord{"nas", line, "import"}));
    EXPECT_EQ(KeyService::knownHostRecords("[nas]:2222", context).value(0).source, "tofu");

    breakSaving("KnownHost");
    EXPECT_TRUE(thrownBy<StoreError>([&] { trust("pi", line, "tofu"); }));
}

} // namespace
} // namespace qm::test
