#pragma once

#include "QuillmoorPlatform/base/Secret.h"
#include "QuillmoorSSH/keys/SSHKeyKind.h"

#include <QByteArray>

namespace qm {

/// The outer layer of an OpenSSH private key file ("openssh-key-v1") that holds one key. Failures are
/// KeyMaterialError.
struct KeyContainer {
    QByteArray cipher = "none";
    QByteArray kdf = "none";
    QByteArray kdfOptions;
    /// In wire form.
    QByteArray publicKey;
    /// The private section, encrypted unless the cipher is "none".
    Secret privateSection;
    /// Follows the private section with an authenticating cipher.
    QByteArray tag;

    static KeyContainer fromText(QByteArrayView text);
    Secret toText() const;

    /// The type that the public key names.
    QByteArray keyType() const;
    SSHKeyKind kind() const;
    bool isEncrypted() const { return cipher != "none"; }
};

} // namespace qm
