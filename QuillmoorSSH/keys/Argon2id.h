#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <nlohmann/json_fwd.hpp>

namespace qm {

/// A key could not be derived from a password.
class KDFError : public Error {
public:
    enum class Kind { argon2, invalidParameters };

    static KDFError argon2(int code);
    static KDFError invalidParameters();

    Kind kind() const { return m_kind; }

private:
    KDFError(Kind kind, const QString& description) : Error(description), m_kind(kind) {}

    Kind m_kind;
};

namespace Argon2id {

/// What a derivation costs. The defaults are those of new exports.
struct Parameters {
    quint32 memoryKiB = 65'536;
    quint32 iterations = 3;
    quint32 parallelism = 4;

    /// Whether they are valid and ask for no more than 1 GiB, 16 passes and 16 threads.
    bool areAcceptable() const;

    nlohmann::json toJson() const;
    static Parameters fromJson(const nlohmann::json& value);

    bool operator==(const Parameters&) const = default;
};

/// Derives 32 bytes from a password and a salt of at least 8 bytes. Slow by design.
Secret deriveKey(Secret password, QByteArray salt, const Parameters& parameters);

} // namespace Argon2id

} // namespace qm
