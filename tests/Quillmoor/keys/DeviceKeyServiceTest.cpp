/*
 * Checks the life of the one device key: it is made in the TPM, kept in the keyring and used for
 * SSH logins. The tests put keyring and TPM into various states and watch what create(), refresh()
 * and signingKey() make of them. The main distinction is between a key that cannot be read at the
 * moment, which must be kept, and one that will not load again, which may be replaced. The last
 * test logs in to a real server, first in this process and then in a new one.
 */
#include "Quillmoor/keys/DeviceKeyService.h"

#include "Quillmoor/keys/KeyStore.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/tpm/Tpm.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/connection/SSHConnector.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/support/LockedKeyring.h"
#include "tests/support/Rig.h"
#include "tests/support/ScopedVariable.h"

namespace qm::test {
namespace {

using Kind = DeviceKeyService::Failure::Kind;

// The service is shared by the whole process, so each test starts by clearing the keyring that its
// predecessor may have filled.
class DeviceKeyServiceTest : public testing::Test {
protected:
    DeviceKeyServiceTest() { clearKeyring(); }

    static std::optional<Kind> failureOf(const std::function<void()>& action)
    {
        const auto failure = thrownBy<DeviceKeyService::Failure>(action);
        return failure ? std::optional(failure->kind()) : std::nullopt;
    }

    bool create() { return await(service.create()); }

    DeviceKeyService& service = DeviceKeyService::shared();
};

TEST_F(DeviceKeyServiceTest, MakesOneKeyThatSshKeygenReads)
{
    EXPECT_EQ(failureOf(DeviceKeyService::signingKey), Kind::Missing);
    // Both calls are started before either is awaited. Their results add up to 1, so one made the
    // key and the other found it there.
    auto first = service.create();
    auto second = service.create();
    EXPECT_EQ(await(std::move(first)) + await(std::move(second)), 1);

    const QString line = service.publicKeyLine().value_or("");
    EXPECT_THAT(line.toStdString(), testing::MatchesRegex("ecdsa-sha2-nistp256 AAAA[^ ]+ quillmoor-[^ ]+"));
    // ssh-keygen prints the length, the fingerprint and the comment, so the second word is the
    // fingerprint.
    EXPECT_EQ(runTool("ssh-keygen", {"-lf", "-"}, line.toUtf8()).out.split(' ').value(1), service.fingerprint());

    // The key is removed without the service's doing, and refresh() has to notice. A missing key
    // is no problem to report.
    KeyStore::remove(KeyStore::deviceKeyService, KeyStore::deviceKeyAccount);
    await(service.refresh());
    EXPECT_FALSE(service.publicKeyLine() || service.fingerprint() || service.problem());
}

TEST_F(DeviceKeyServiceTest, KeepsAKeyThatCannotBeReadJustNow)
{
    create();
    const auto stored = KeyStore::loadDeviceKey();
    const auto expectDoubt = [&] {
        await(service.refresh());
        EXPECT_TRUE(service.problem());
        // Creating must fail here, since a new key would overwrite one that may work again later.
        EXPECT_EQ(failureOf([&] { create(); }), Kind::Create);
    };
    {
        const LockedKeyring locked;
        expectDoubt();
        // The keyring's own failure comes through, so a locked keyring is not mistaken for a
        // missing key.
        EXPECT_TRUE(thrownBy<KeyStore::Failure>(DeviceKeyService::signingKey));
    }
    {
        // The stored key can be read here, but no TPM answers at this path.
        const ScopedVariable unreachable("TPM2TOOLS_TCTI", "swtpm:path=/nonexistent");
        expectDoubt();
    }
    EXPECT_EQ(KeyStore::loadDeviceKey(), stored);
}

TEST_F(DeviceKeyServiceTest, ReplacesAKeyThatWillNeverLoad)
{
    QByteArray foreign = Tpm::createKey();
    // Inverting the last byte damages the key, so the TPM refuses it however often it is tried.
    foreign.back() = char(~foreign.back());
    KeyStore::saveDeviceKey(Secret(foreign));

    EXPECT_TRUE(thrownBy<TpmError>(DeviceKeyService::signingKey));
    EXPECT_TRUE(create());
    EXPECT_EQ(DeviceKeyService::signingKey().fingerprint(), service.fingerprint());
}

TEST_F(DeviceKeyServiceTest, MakesNoKeyWithoutATpm)
{
    const ScopedVariable none("TPM2TOOLS_TCTI", "");
    // A machine with a TPM of its own cannot show this case.
    if (DeviceKeyService::isAvailable())
        GTEST_SKIP() << "This machine has a TPM.";
    EXPECT_EQ(failureOf([&] { create(); }), Kind::Unavailable);
    EXPECT_EQ(failureOf(DeviceKeyService::signingKey), Kind::Unavailable);
    EXPECT_EQ(KeyStore::loadDeviceKey(), std::nullopt);
}

// Returns the text of the error, or an empty one when the login worked. The server's host key is
// given as known, so that the login depends on the device key.
QString loginFailure()
{
    const Rig::Server server = Rig::keyHost();
    return errorTextOf([&] {
        await(SSHConnector::connect({
            .host = server.address,
            .port = server.port,
            .user = server.user,
            .auth = SSHAuth::deviceKey(DeviceKeyService::signingKey()),
            .knownHosts = {{HostKeyVerifier::pattern(server.address, server.port), Rig::hostKey(), "import"}},
            .timeoutSeconds = 60,
        }));
    });
}

TEST(DeviceKeyLogin, WorksAlsoInALaterProcess)
{
    // The child process runs this test from its start, but must find the key instead of making one.
    const ScopedVariable inherited("QM_DEVICE_KEY_RUNS", qgetenv("QM_DEVICE_KEY_RUNS") + 'x');
    // The value grows by one x per process: it is "x" in the first and "xx" in the child, which
    // therefore skips the setup.
    if (qgetenv("QM_DEVICE_KEY_RUNS") == "x") {
        clearKeyring();
        await(DeviceKeyService::shared().create());
        // The server does not know the key yet, so this login has to fail; otherwise the success
        // below would prove nothing.
        EXPECT_NE(loginFailure(), "");

        const QString authorized = Rig::keyHost().home + "/.ssh/authorized_keys";
        writeFile(authorized,
                  readRegularFile(authorized) + DeviceKeyService::shared().publicKeyLine()->toUtf8() + '\n');
        EXPECT_EQ(loginFailure(), "");
    }
    // In this style the child starts the program anew instead of going on from a copy of this
    // process's memory, so it can only get the key from the keyring.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, and _exit() ends it without running destructors.
    EXPECT_EXIT(_exit(loginFailure().isEmpty() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace qm::test
