#include "QuillmoorSSH/connection/DeviceKey.h"

#include "QuillmoorSSH/keys/Fingerprint.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <QCryptographicHash>

namespace qm {

namespace {

constexpr const char* keyType = "ecdsa-sha2-nistp256";

QByteArray uncompressedPoint(const QByteArray& x, const QByteArray& y)
{
    constexpr int coordinateSize = 32;
    return '\x04' + x.rightJustified(coordinateSize, '\0') + y.rightJustified(coordinateSize, '\0');
}

} // namespace

DeviceKey::DeviceKey(const QByteArray& x, const QByteArray& y, Signer signer)
    : m_publicKeyBlob(WireWriter().string(keyType).string("nistp256").string(uncompressedPoint(x, y)).take()),
      m_signer(std::move(signer))
{
}

QString DeviceKey::publicKeyOpenSSH() const
{
    return QString("%1 %2").arg(keyType, QString::fromLatin1(m_publicKeyBlob.toBase64()));
}

QString DeviceKey::fingerprint() const
{
    return sha256Fingerprint(m_publicKeyBlob);
}

QByteArray DeviceKey::sign(const QByteArray& data) const
{
    const auto [r, s] = m_signer(QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    return WireWriter().string(keyType).string(WireWriter().mpint(r).mpint(s).take()).take();
}

} // namespace qm
