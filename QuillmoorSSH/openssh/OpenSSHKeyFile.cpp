/*
 * Opens OpenSSH private keys and writes them again, plainly or under a new passphrase. A stored
 * key goes through open, which reads the container, decrypts the private section if need be and
 * has KeyPair check it, so nothing is written from a key that did not open. Reading and writing
 * share deriveKeyAndIv, which takes the cipher, the salt and the rounds from the container; these
 * must therefore be set before a key is derived for a new file.
 */
#include "QuillmoorSSH/openssh/OpenSSHKeyFile.h"

#include "QuillmoorSSH/keys/Cipher.h"
#include "QuillmoorSSH/keys/OpenSSL.h"
#include "QuillmoorSSH/keys/RandomBytes.h"
#include "QuillmoorSSH/openssh/BcryptPBKDF.h"
#include "QuillmoorSSH/openssh/KeyContainer.h"
#include "QuillmoorSSH/openssh/KeyPair.h"
#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

namespace qm::OpenSSHKeyFile {
namespace {

using Kind = KeyMaterialError::Kind;

constexpr qsizetype plainBlockSize = 8;
constexpr qsizetype aesBlockSize = 16;
constexpr quint32 defaultRounds = 24;
// About a minute of work. A damaged count could otherwise occupy a thread for years.
constexpr quint32 mostRounds = 4096;

struct Algorithm {
    const char* name;
    const char* libraryName;
    qsizetype keySize;
    qsizetype ivSize;

    Cipher cipher(const Secret& keyAndIv) const
    {
        // The derived bytes hold the key first and the IV after it: for aes256-ctr, 48 bytes give
        // 32 of key and 16 of IV.
        return {libraryName, keyAndIv.view().first(keySize), keyAndIv.view().last(ivSize)};
    }
};

constexpr Algorithm algorithms[] = {
    {"aes128-ctr", "AES-128-CTR", 16, 16},
    {"aes192-ctr", "AES-192-CTR", 24, 16},
    {"aes256-ctr", "AES-256-CTR", 32, 16},
    {"aes128-cbc", "AES-128-CBC", 16, 16},
    {"aes192-cbc", "AES-192-CBC", 24, 16},
    {"aes256-cbc", "AES-256-CBC", 32, 16},
    {"aes128-gcm@openssh.com", "AES-128-GCM", 16, 12},
    {"aes256-gcm@openssh.com", "AES-256-GCM", 32, 12},
};

const Algorithm& algorithmOf(const KeyContainer& container)
{
    for (const Algorithm& algorithm : algorithms) {
        if (container.cipher == algorithm.name)
            return algorithm;
    }
    throw KeyMaterialError::unsupportedCipher(container.cipher);
}

// The salt is a view, so the bytes behind it must outlive these options.
struct BcryptOptions {
    QByteArrayView salt;
    quint32 rounds = 0;
};

BcryptOptions bcryptOptionsOf(const KeyContainer& container)
{
    if (container.kdf != "bcrypt")
        throw KeyMaterialError::unsupportedCipher(container.kdf);
    try {
        WireReader reader(container.kdfOptions);
        // Braces evaluate from left to right, which reads the salt before the rounds, as they lie
        // in the data.
        const BcryptOptions options{reader.string(), reader.uint32()};
        if (options.salt.isEmpty() || options.rounds == 0 || options.rounds > mostRounds)
            throw KeyMaterialError::malformed(Tr::tr("Schlüsselableitung"));
        return options;
    } catch (const WireError& error) {
        throw KeyMaterialError::malformed(error.description());
    }
}

Secret deriveKeyAndIv(const KeyContainer& container, const Secret& passphrase)
{
    const Algorithm& algorithm = algorithmOf(container);
    const BcryptOptions options = bcryptOptionsOf(container);
    // Comes after the checks of cipher and derivation, so a key that cannot be opened anyway does
    // not ask for a passphrase first.
    if (passphrase.isEmpty())
        throw KeyMaterialError(Kind::passphraseRequired);

    Secret keyAndIv = Secret::zeros(algorithm.keySize + algorithm.ivSize);
    BcryptPBKDF::derive(keyAndIv, passphrase, options.salt, options.rounds);
    return keyAndIv;
}

KeyPair openEncrypted(const KeyContainer& container, const Secret& passphrase)
{
    const Secret keyAndIv = deriveKeyAndIv(container, passphrase);
    Secret message = container.privateSection;
    // The tag goes behind the encrypted bytes, so that decrypt gets both as one message.
    message.append(container.tag);
    const std::optional<Secret> section = algorithmOf(container).cipher(keyAndIv).decrypt(message.view());
    try {
        // CTR and CBC do not notice a wrong key by themselves; it shows when the section makes no
        // sense. A failed decryption is passed on as an empty section, so both cases end as a
        // wrong passphrase.
        return KeyPair::fromPrivateSection(section.value_or(Secret()).view(), container.publicKey);
    } catch (const KeyMaterialError&) {
        throw KeyMaterialError(Kind::wrongPassphrase);
    }
}

KeyPair open(const PrivateKeyMaterial& key)
{
    const KeyContainer container = KeyContainer::fromText(key.openSSH.view());
    // A missing passphrase becomes an empty one, which deriveKeyAndIv answers with
    // passphraseRequired.
    if (container.isEncrypted())
        return openEncrypted(container, key.passphrase.value_or(Secret()));
    return KeyPair::fromPrivateSection(container.privateSection.view(), container.publicKey);
}

} // namespace

Secret write(const KeyPair& pair)
{
    return KeyContainer{.publicKey = pair.publicKey(), .privateSection = pair.toPrivateSection(plainBlockSize)}
        .toText();
}

Secret decrypt(const PrivateKeyMaterial& key)
{
    return write(open(key));
}

Secret reencrypt(const PrivateKeyMaterial& key, const Secret& passphrase)
{
    const KeyPair pair = open(key);
    // The new salt gives another key and IV each time, even for the same passphrase. CTR depends
    // on that, since two texts under the same pair would reveal their difference.
    KeyContainer container{
        .cipher = "aes256-ctr",
        .kdf = "bcrypt",
        .kdfOptions = WireWriter().string(randomBytes(16)).uint32(defaultRounds).take(),
        .publicKey = pair.publicKey(),
    };
    // Throws for an empty passphrase, so no file is written under one.
    const Secret keyAndIv = deriveKeyAndIv(container, passphrase);
    const Secret section = pair.toPrivateSection(aesBlockSize);
    container.privateSection = Secret(algorithmOf(container).cipher(keyAndIv).encrypt(section.view()));
    return container.toText();
}

} // namespace qm::OpenSSHKeyFile
