/*
 * Checks the device key, from creating it to signing and deleting, against ssh-keygen and OpenSSL
 * as outside judges. A key found in the store is tested but kept, and only one created by this run
 * is removed at the end. Key store lookups, loading and signing run in the background and hand
 * back a plain bool, with the expected errors already turned into false. Without a TPM the section
 * logs a note and ends without a failed check.
 */
#include "Quillmoor/keys/DeviceKeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/selftest/ExternalTool.h"
#include "Quillmoor/selftest/steps/VaultPhase.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/tpm/Tpm.h"
#include "QuillmoorSSH/connection/DeviceKey.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace qm::selftest {

namespace {

// The freeing function is part of the type, so the deleter holds no data and an Owned pointer
// needs no function pointer at run time.
template <auto free>
struct Freeing {
    template <typename T>
    void operator()(T* object) const
    {
        free(object);
    }
};
template <typename T, auto free>
using Owned = std::unique_ptr<T, Freeing<free>>;

// OPENSSL_free is a macro and cannot be a template argument, so it needs a real function around
// it.
void freeBytes(unsigned char* bytes)
{
    OPENSSL_free(bytes);
}

/// Checks the signature with OpenSSL, which knows nothing of the TPM.
bool verifies(const Tpm::Point& point, const Tpm::Signature& signature, const QByteArray& data)
{
    constexpr int size = 32;
    // The point has to follow the prefix with both coordinates at full length. A coordinate of 31
    // bytes gets one zero byte in front; without it the key would be too short and y would start
    // in the wrong place.
    const QByteArray publicKey = QByteArray::fromHex("3059301306072a8648ce3d020106082a8648ce3d03010703420004") +
                                 point.x.rightJustified(size, '\0') + point.y.rightJustified(size, '\0');
    // d2i_PUBKEY moves the pointer it is given past what it has read, so it gets one of its own.
    const auto* cursor = reinterpret_cast<const unsigned char*>(publicKey.constData());
    const Owned<EVP_PKEY, EVP_PKEY_free> key(d2i_PUBKEY(nullptr, &cursor, publicKey.size()));

    const Owned<ECDSA_SIG, ECDSA_SIG_free> numbers(ECDSA_SIG_new());
    BIGNUM* r =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(signature.r.constData()), int(signature.r.size()), nullptr);
    BIGNUM* s =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(signature.s.constData()), int(signature.s.size()), nullptr);
    // On success ECDSA_SIG_set0 takes over r and s, and they are then freed with numbers. In this
    // branch that has not happened, so both are freed by hand; BN_free accepts null.
    if (!key || !numbers || !r || !s || ECDSA_SIG_set0(numbers.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    // Given a null pointer, i2d_ECDSA_SIG allocates the buffer itself and leaves its start here.
    // The caller has to free it, and after an error it is still null.
    unsigned char* encoded = nullptr;
    const int encodedSize = i2d_ECDSA_SIG(numbers.get(), &encoded);
    const Owned<unsigned char, freeBytes> encoding(encoded);

    const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    // Takes the data itself, as EVP_DigestVerify does the SHA-256 hashing. It returns 1 for a
    // match, 0 for a wrong signature and possibly a negative value for an error, so only a
    // comparison with 1 will do.
    return encodedSize > 0 && context &&
           EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), encoded, encodedSize,
                            reinterpret_cast<const unsigned char*>(data.constData()), data.size()) == 1;
}

/// With a key of its own, which is never stored, so that the device key stays out of it.
bool signsWithAFreshKey()
{
    const QByteArray data = "quillmoor";
    try {
        const QByteArray key = Tpm::createKey();
        // The TPM signs the finished hash, whereas verifies() is given the unhashed data. Hashing
        // in both places would make each signature fail.
        const Tpm::Signature signature = Tpm::sign(key, QCryptographicHash::hash(data, QCryptographicHash::Sha256));
        return verifies(Tpm::publicPoint(key), signature, data);
    } catch (const TpmError&) {
        return false;
    }
}

// The key itself is dropped; what counts is whether loading it throws. The try block spans the
// whole function body.
bool isLoadable()
try {
    DeviceKeyService::signingKey();
    return true;
} catch (const Error&) {
    return false;
}

QCoro::Task<bool> isLoadableInBackground()
{
    auto loading = inBackground(isLoadable);
    co_return co_await loading;
}

/// A stored key is the user's, even one that no longer loads here: creating would replace it, and the end of the
/// section would delete the replacement.
QCoro::Task<bool> hasStoredKey()
{
    auto looking = inBackground([] { return KeyStore::loadDeviceKey().has_value(); });
    co_return co_await looking;
}

// Judges by the outcome: the store must have no key left and the service no public key line. The
// service is refreshed in between, so that its line reflects the removal.
QCoro::Task<bool> removeKey(DeviceKeyService& service)
{
    // Errors are caught inside the background work, so a failed removal arrives as false and not
    // as an exception at co_await.
    auto removing = inBackground([] {
        try {
            KeyStore::remove(KeyStore::deviceKeyService, KeyStore::deviceKeyAccount);
            return true;
        } catch (const Error&) {
            return false;
        }
    });
    const bool removed = co_await removing;
    if (removed) {
        auto refreshing = service.refresh();
        co_await refreshing;
    }
    auto looking = hasStoredKey();
    const bool isStored = co_await looking;
    co_return !isStored && !service.publicKeyLine();
}

void checkFingerprint(SelfTest& test, const DeviceKeyService& service)
{
    // ssh-keygen reads the key from a file. If writing fails the error is dropped here, and the
    // check fails by itself when the output lacks the fingerprint.
    const QString file = test.config().outDir + "/devicekey.pub";
    try {
        writeAtomically(file, (service.publicKeyLine().value_or("") + '\n').toUtf8(), 0644);
    } catch (const FileError&) {
    }
    const QString output = runProcess("/usr/bin/ssh-keygen", {"-lf", file});
    const QString fingerprint = service.fingerprint().value_or("");
    // An empty fingerprint has to be ruled out first, since a QString contains the empty string
    // whatever it holds.
    test.check("Geräteschlüssel: Fingerprint wie ssh-keygen", !fingerprint.isEmpty() && output.contains(fingerprint),
               output);
    QFile::remove(file);
}

} // namespace

QCoro::Task<> checkDeviceKey(SelfTest& test)
{
    test.log("… Geräteschlüssel");
    DeviceKeyService& service = DeviceKeyService::shared();
    if (!DeviceKeyService::isAvailable()) {
        test.log("HINWEIS Geräteschlüssel: kein TPM auf diesem Rechner");
        co_return;
    }

    // Becomes true only when create() has succeeded, and it alone decides whether the key is
    // deleted at the end.
    bool created = false;
    try {
        auto looking = hasStoredKey();
        // Has to be asked before create(), after which a key of the user could not be told from
        // one of this run.
        const bool isStored = co_await looking;
        auto refreshing = service.refresh();
        co_await refreshing;
        if (!isStored) {
            auto creating = service.create();
            created = co_await creating;
        }
    } catch (const Error& error) {
        test.check("Geräteschlüssel anlegen", false, error.description());
        co_return;
    }

    const std::optional<QString>& line = service.publicKeyLine();
    // Without a line the report shows the problem that the service names, or a dash if it names
    // none.
    test.check("Geräteschlüssel angelegt", line && line->startsWith("ecdsa-sha2-nistp256 AAAA"),
               line.value_or(service.problem().value_or("-")));
    checkFingerprint(test, service);
    auto loading = isLoadableInBackground();
    const bool loadable = co_await loading;
    test.check("Geräteschlüssel für Anmeldung ladbar", loadable);
    auto signing = inBackground(signsWithAFreshKey);
    const bool signs = co_await signing;
    test.check("Secure Enclave signiert", signs);

    if (created) {
        auto removing = removeKey(service);
        const bool removed = co_await removing;
        test.check("Geräteschlüssel gelöscht (Testlauf)", removed);
    }
}

} // namespace qm::selftest
