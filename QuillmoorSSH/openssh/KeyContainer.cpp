#include "QuillmoorSSH/openssh/KeyContainer.h"

#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "QuillmoorSSH/keys/OpenSSL.h"
#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <openssl/evp.h>

namespace qm {
namespace {

constexpr QByteArrayView beginLine = "-----BEGIN OPENSSH PRIVATE KEY-----";
constexpr QByteArrayView endLine = "-----END OPENSSH PRIVATE KEY-----";
constexpr QByteArrayView magic("openssh-key-v1\0", 15);
constexpr qsizetype lineLength = 70;
constexpr qsizetype longestBody = 1 << 20;

Secret decodeBase64(QByteArrayView lines)
{
    Secret digits;
    for (const char& c : lines) {
        if (!QByteArrayView(" \t\r\n").contains(c))
            digits.append({&c, 1});
    }
    Secret decoded = Secret::zeros(digits.size());
    const int size = EVP_DecodeBlock(openssl::bytes(decoded.data()), openssl::bytes(digits.data()), int(digits.size()));
    if (size <= 0)
        throw KeyMaterialError::malformed("Base64");
    decoded.resize(size - digits.view().last(2).count('='));
    return decoded;
}

Secret removeArmour(QByteArrayView text)
{
    const qsizetype begin = text.indexOf(beginLine);
    if (begin < 0)
        throw KeyMaterialError(KeyMaterialError::Kind::notOpenSSHFormat);
    const QByteArrayView rest = text.sliced(begin + beginLine.size());
    if (rest.contains(beginLine))
        throw KeyMaterialError::malformed(Tr::tr("mehrere Keys"));
    const qsizetype end = rest.indexOf(endLine);
    if (end <= 0 || end > longestBody)
        throw KeyMaterialError::malformed(Tr::tr("Ende fehlt"));
    return decodeBase64(rest.first(end));
}

Secret addArmour(const Secret& body)
{
    Secret digits = Secret::zeros((body.size() + 2) / 3 * 4 + 1);
    digits.resize(EVP_EncodeBlock(openssl::bytes(digits.data()), openssl::bytes(body.data()), int(body.size())));

    SecretWireWriter text;
    text.bytes(beginLine).byte('\n');
    for (qsizetype start = 0; start < digits.size(); start += lineLength)
        text.bytes(digits.view().sliced(start, std::min(lineLength, digits.size() - start))).byte('\n');
    return text.bytes(endLine).byte('\n').take();
}

KeyContainer readContainer(WireReader reader)
{
    if (reader.bytes(magic.size()) != magic)
        throw KeyMaterialError::malformed(Tr::tr("Kennung"));
    KeyContainer container;
    container.cipher = reader.string().toByteArray();
    container.kdf = reader.string().toByteArray();
    container.kdfOptions = reader.string().toByteArray();
    if (reader.uint32() != 1)
        throw KeyMaterialError::malformed(Tr::tr("Anzahl der Keys"));
    container.publicKey = reader.string().toByteArray();
    container.privateSection = Secret(reader.string());
    container.tag = reader.rest().toByteArray();
    return container;
}

void checkPublicKey(const KeyContainer& container)
{
    WireReader reader(container.publicKey);
    reader.string();
    const bool plausible = container.kind() == SSHKeyKind::ed25519
                               ? reader.string().size() == 32
                               : !reader.string().isEmpty() && !reader.string().isEmpty();
    if (!plausible || !reader.atEnd())
        throw KeyMaterialError::malformed(Tr::tr("öffentlicher Teil"));
}

} // namespace

KeyContainer KeyContainer::fromText(QByteArrayView text)
{
    const Secret body = removeArmour(text);
    try {
        KeyContainer container = readContainer(WireReader(body.view()));
        checkPublicKey(container);
        return container;
    } catch (const WireError& error) {
        throw KeyMaterialError::malformed(error.description());
    }
}

Secret KeyContainer::toText() const
{
    SecretWireWriter body;
    body.bytes(magic).string(cipher).string(kdf).string(kdfOptions);
    body.uint32(1).string(publicKey).string(privateSection.view()).bytes(tag);
    return addArmour(body.take());
}

QByteArray KeyContainer::keyType() const
{
    return WireReader(publicKey).string().toByteArray();
}

SSHKeyKind KeyContainer::kind() const
{
    const QByteArray type = keyType();
    if (type == "ssh-ed25519")
        return SSHKeyKind::ed25519;
    if (type == "ssh-rsa")
        return SSHKeyKind::rsa;
    throw KeyMaterialError::unsupportedType(type);
}

} // namespace qm
