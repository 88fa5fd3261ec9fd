#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// A private key cannot be read or opened.
class KeyMaterialError : public Error {
public:
    enum class Kind {
        unsupportedType,
        unsupportedCipher,
        malformed,
        notOpenSSHFormat,
        passphraseRequired,
        wrongPassphrase,
    };

    /// The first three kinds take a detail.
    explicit KeyMaterialError(Kind kind, const QString& detail = {});

    /// The names are given as the file has them.
    static KeyMaterialError unsupportedType(const QByteArray& name);
    static KeyMaterialError unsupportedCipher(const QByteArray& name);
    static KeyMaterialError malformed(const QString& detail);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace qm
