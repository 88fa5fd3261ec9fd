#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qm {

/// A P-256 key whose private half is out of reach: all that can be done with it is to ask for a signature.
class DeviceKey {
public:
    /// The two numbers of an ECDSA signature, unsigned and big-endian.
    struct Signature {
        QByteArray r;
        QByteArray s;
    };
    /// Signs a SHA-256 digest. It runs on a thread of its own and may block; what it throws fails the connect.
    using Signer = std::function<Signature(const QByteArray& digest)>;

    /// Takes the coordinates of the public point, unsigned and big-endian.
    DeviceKey(const QByteArray& x, const QByteArray& y, Signer signer);

    const QByteArray& publicKeyBlob() const { return m_publicKeyBlob; }
    /// "ecdsa-sha2-nistp256", a blank and the base64 blob.
    QString publicKeyOpenSSH() const;
    QString fingerprint() const;

    /// The signature of the data, in the encoding of SSH. Blocks.
    QByteArray sign(const QByteArray& data) const;

private:
    QByteArray m_publicKeyBlob;
    Signer m_signer;
};

} // namespace qm
