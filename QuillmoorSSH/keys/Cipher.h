#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <memory>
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

    class Operation;

    /// Decrypts a message in pieces, for one that should not be held whole a second time. What it gives is not
    /// authentic until finish() says so.
    class Decryption {
    public:
        explicit Decryption(const Cipher& cipher);
        ~Decryption();

        /// Writes as many bytes as it reads.
        void update(QByteArrayView piece, char* output);
        /// Whether the tag matches all that went through update().
        bool finish(QByteArrayView tag);

    private:
        std::unique_ptr<Operation> m_operation;
    };
};

} // namespace qm
