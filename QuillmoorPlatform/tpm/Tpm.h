#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QByteArray>

namespace qm {

class TpmError : public Error {
public:
    enum class Kind {
        /// The TPM cannot be reached or refused for a reason that may pass.
        Failed,
        /// The wrapped key is damaged or belongs to another TPM, and will never load here.
        InvalidKey,
    };

    TpmError(Kind kind, QString description);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// ECDSA P-256 keys that never leave this machine's TPM 2.0. The TPM stores nothing: it hands a key out wrapped, in a
/// form that only it can use. Any thread may call this; a real chip takes up to a second for each call.
class Tpm {
public:
    /// Here and in a signature, the numbers are unsigned and big-endian.
    struct Point {
        QByteArray x;
        QByteArray y;
    };

    struct Signature {
        QByteArray r;
        QByteArray s;
    };

    Tpm() = delete;

    /// Whether there is one, be it usable just now or not: the one that TPM2TOOLS_TCTI names, else the kernel's.
    static bool isPresent();

    /// A new key, wrapped.
    static QByteArray createKey();
    /// Has the TPM load the key, and gives its public point.
    static Point publicPoint(QByteArrayView wrappedKey);
    static Signature sign(QByteArrayView wrappedKey, QByteArrayView sha256Digest);
};

} // namespace qm
