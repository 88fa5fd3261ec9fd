#include "QuillmoorSSH/openssh/KeyPair.h"

#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "QuillmoorSSH/keys/OpenSSL.h"
#include "QuillmoorSSH/keys/RandomBytes.h"
#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

namespace qm {
namespace {

using openssl::require;
using Number = openssl::Handle<BIGNUM, BN_clear_free>;

constexpr QByteArrayView ed25519Type = "ssh-ed25519";
constexpr QByteArrayView rsaType = "ssh-rsa";
constexpr qsizetype ed25519Size = 32;
constexpr qsizetype longestNumber = 16384 / 8 + 1;

void expectIntact(bool intact)
{
    if (!intact)
        throw KeyMaterialError::malformed(Tr::tr("privater Teil"));
}

QByteArray ed25519Point(QByteArrayView seed)
{
    const openssl::Handle<EVP_PKEY, EVP_PKEY_free> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, openssl::bytes(seed.data()), seed.size()));
    QByteArray point(ed25519Size, Qt::Uninitialized);
    std::size_t size = point.size();
    require(key && EVP_PKEY_get_raw_public_key(key.get(), openssl::bytes(point.data()), &size) == 1);
    return point;
}

/// Passes over the numbers of the key, checks that they fit together and gives the public key.
QByteArray readEd25519(WireReader& reader)
{
    const QByteArrayView point = reader.string();
    const QByteArrayView seedAndPoint = reader.string();
    expectIntact(seedAndPoint.size() == 2 * ed25519Size && seedAndPoint.last(ed25519Size) == point &&
                 ed25519Point(seedAndPoint.first(ed25519Size)) == point.toByteArray());
    return WireWriter().string(ed25519Type).string(point).take();
}

Number toNumber(QByteArrayView mpint)
{
    expectIntact(!mpint.isEmpty() && mpint.size() <= longestNumber && !(mpint.front() & 0x80));
    Number number(BN_bin2bn(openssl::bytes(mpint.data()), int(mpint.size()), nullptr));
    require(number != nullptr);
    return number;
}

/// The same for RSA.
QByteArray readRsa(WireReader& reader)
{
    const QByteArrayView modulus = reader.string();
    const QByteArrayView exponent = reader.string();
    const Number n = toNumber(modulus);
    const Number e = toNumber(exponent);
    const Number d = toNumber(reader.string());
    const Number qInverse = toNumber(reader.string());
    const Number p = toNumber(reader.string());
    const Number q = toNumber(reader.string());

    const openssl::Handle<BN_CTX, BN_CTX_free> context(BN_CTX_new());
    const Number product(BN_new());
    require(context && product);
    const auto areInverse = [&](const Number& a, const Number& b, const Number& modulo) {
        return BN_mod_mul(product.get(), a.get(), b.get(), modulo.get(), context.get()) && BN_is_one(product.get());
    };
    expectIntact(BN_mul(product.get(), p.get(), q.get(), context.get()) && BN_cmp(product.get(), n.get()) == 0);
    expectIntact(areInverse(q, qInverse, p));
    expectIntact(BN_sub_word(p.get(), 1) && BN_sub_word(q.get(), 1) && areInverse(e, d, p) && areInverse(e, d, q));
    return WireWriter().string(rsaType).string(exponent).string(modulus).take();
}

} // namespace

KeyPair KeyPair::generateEd25519(const QString& comment)
{
    Secret seedAndPoint = Secret::take(randomBytes(ed25519Size));
    const QByteArray point = ed25519Point(seedAndPoint.view());
    seedAndPoint.append(point);

    const QByteArray publicKey = WireWriter().string(ed25519Type).string(point).take();
    return {publicKey, SecretWireWriter().bytes(publicKey).string(seedAndPoint.view()).string(comment.toUtf8()).take()};
}

KeyPair KeyPair::fromPrivateSection(QByteArrayView section, const QByteArray& publicKey)
{
    try {
        WireReader reader(section);
        const quint32 check = reader.uint32();
        expectIntact(reader.uint32() == check);

        const QByteArrayView fieldsAndPadding = reader.rest();
        const QByteArrayView type = reader.string();
        expectIntact(type == ed25519Type || type == rsaType);
        expectIntact((type == rsaType ? readRsa(reader) : readEd25519(reader)) == publicKey);
        reader.string();
        Secret fields(fieldsAndPadding.chopped(reader.rest().size()));

        for (quint8 padding = 1; !reader.atEnd(); ++padding)
            expectIntact(reader.byte() == padding);
        return {publicKey, std::move(fields)};
    } catch (const WireError& error) {
        throw KeyMaterialError::malformed(error.description());
    }
}

Secret KeyPair::toPrivateSection(qsizetype blockSize) const
{
    const QByteArray check = randomBytes(4);
    SecretWireWriter section;
    section.bytes(check).bytes(check).bytes(m_fields.view());
    for (quint8 padding = 1; section.size() % blockSize != 0; ++padding)
        section.byte(padding);
    return section.take();
}

} // namespace qm
