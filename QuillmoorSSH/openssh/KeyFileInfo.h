#pragma once

#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "QuillmoorSSH/keys/SSHKeyKind.h"

#include <QByteArrayView>

namespace qm {

/// What a private key file reveals without its passphrase.
struct KeyFileInfo {
    KeyFileInfo() = default;
    /// Decrypts nothing. Throws KeyMaterialError unless the text is one OpenSSH key of a supported type.
    explicit KeyFileInfo(QByteArrayView text);

    SSHKeyKind kind = SSHKeyKind::ed25519;
    bool encrypted = false;
    /// The key type, a blank and the base64 key; no comment.
    QString publicKeyOpenSSH;
    QString fingerprint;

    bool operator==(const KeyFileInfo&) const = default;
};

} // namespace qm
