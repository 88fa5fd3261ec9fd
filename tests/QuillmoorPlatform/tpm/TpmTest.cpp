/*
 * Signs with keys made by the TPM and lets the openssl tool judge the signatures, so the check
 * does not rest on the code under test. The helpers turn a bare point and signature into the
 * encoding that openssl reads. The other tests misuse keys and the connection, to see that
 * failures leave nothing behind and are told apart.
 */
#include "QuillmoorPlatform/tpm/Tpm.h"

#include "tests/support/ScopedVariable.h"
#include "tests/support/Support.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <thread>

namespace qm::test {
namespace {

const QByteArray message = "message";
const QByteArray digest = QCryptographicHash::hash(message, QCryptographicHash::Sha256);

// The length takes a single byte, which holds for contents below 128 bytes. A signature has two
// integers of at most 35 encoded bytes each, so 70 at most.
QByteArray der(char tag, const QByteArray& contents)
{
    return QByteArray(1, tag) + char(contents.size()) + contents;
}

// DER wants the shortest signed form: leading zeros go, and a zero byte returns when the top bit
// is set, or the number would count as negative. 32 bytes starting with 0x80 become 33. The number
// must not be zero, as front() needs a byte.
QByteArray derInteger(QByteArray number)
{
    while (number.startsWith('\0'))
        number.remove(0, 1);
    return der(0x02, number.front() & 0x80 ? '\0' + number : number);
}

bool opensslAccepts(const Tpm::Point& point, const Tpm::Signature& signature)
{
    const QTemporaryDir folder;
    const QString keyFile = folder.filePath("key");
    const QString signatureFile = folder.filePath("signature");
    writeFile(keyFile,
              QByteArray::fromHex("3059301306072a8648ce3d020106082a8648ce3d03010703420004") + point.x + point.y);
    writeFile(signatureFile, der(0x30, derInteger(signature.r) + derInteger(signature.s)));
    // openssl hashes the message itself, while Tpm::sign() is given the finished digest.
    return runTool("openssl", {"dgst", "-sha256", "-verify", keyFile, "-signature", signatureFile}, message).status ==
           0;
}

std::optional<TpmError::Kind> loadFailure(const QByteArray& key)
{
    const auto error = thrownBy<TpmError>([&] { Tpm::publicPoint(key); });
    return error ? std::optional(error->kind()) : std::nullopt;
}

TEST(Tpm, MakesSignaturesThatOpenSSLAccepts)
{
    const QByteArray key = Tpm::createKey();
    const Tpm::Signature signature = Tpm::sign(key, digest);

    EXPECT_TRUE(opensslAccepts(Tpm::publicPoint(key), signature));
    // A foreign key must fail, or the check above would prove nothing.
    EXPECT_FALSE(opensslAccepts(Tpm::publicPoint(Tpm::createKey()), signature));
}

TEST(Tpm, LeavesNothingLoadedEvenAfterFailuresOnSeveralThreads)
{
    const QByteArray key = Tpm::createKey();
    const auto work = [&] {
        for (int round = 0; round < 5; ++round) {
            EXPECT_EQ(errorTextOf([&] { Tpm::sign(key, digest); }), "");
            // Inverting the last byte makes each load fail. A TPM has room for few loaded objects,
            // so leftovers from these rounds would make later calls fail.
            EXPECT_TRUE(loadFailure(key.chopped(1) + char(~key.back())));
        }
    };
    // The threads are joined when the array is destroyed, before the key and the lambda they refer
    // to.
    const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work)};
}

TEST(Tpm, TellsABrokenKeyFromAnUnreachableTpm)
{
    const QByteArray key = Tpm::createKey();
    for (const QByteArray& broken : {QByteArray(), key.chopped(1), key + 'x', key.chopped(1) + char(~key.back())})
        EXPECT_EQ(loadFailure(broken), TpmError::Kind::InvalidKey);

    // The key is good and only the way to the TPM is broken, so it must not be reported as
    // invalid.
    for (const char* tcti : {"swtpm:path=/nonexistent", ":port=2321"}) {
        const ScopedVariable elsewhere("TPM2TOOLS_TCTI", tcti);
        EXPECT_EQ(loadFailure(key), TpmError::Kind::Failed);
    }
}

} // namespace
} // namespace qm::test
