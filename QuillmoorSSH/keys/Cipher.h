#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <optional>

namespace qm {

/// A symmetric cipher with its key, for one message. It adds no padding.
struct Cipher {
    static constexpr qsizetype gcmTagSize = 16;

    /// As libcrypto calls it, such as "AES-256-GCM".
    const char* name;
    QByteArrayView key;
    QByteArrayView iv;
    /// Authenticated along with the message in GCM mode.
    QByteArrayView associatedData;

    /// The ciphertext, followed by its tag in GCM mode.
    QByteArray encrypt(QByteArrayView plaintext) const;
    /// The reverse; nothing when the tag does not match or the length is impossible.
    std::optional<Secret> decrypt(QByteArrayView message) const;
};

} // namespace qm
