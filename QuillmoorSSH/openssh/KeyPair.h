#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <QByteArray>

namespace qm {

/// An opened key: what the private section of an OpenSSH key file holds.
class KeyPair {
public:
    static KeyPair generateEd25519(const QString& comment);

    /// Reads a decrypted private section. Throws KeyMaterialError unless it is whole and belongs to the public key.
    static KeyPair fromPrivateSection(QByteArrayView section, const QByteArray& publicKey);
    /// A private section that is ready to be encrypted in blocks of that size.
    Secret toPrivateSection(qsizetype blockSize) const;

    /// In wire form.
    const QByteArray& publicKey() const { return m_publicKey; }

private:
    KeyPair(QByteArray publicKey, Secret fields) : m_publicKey(std::move(publicKey)), m_fields(std::move(fields)) {}

    QByteArray m_publicKey;
    /// Type, numbers and comment in wire form.
    Secret m_fields;
};

} // namespace qm
