#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// Why an export file is not written or not opened.
class KorvaluneError : public Error {
public:
    enum class Kind {
        unsupportedVersion,
        damaged,
        notAVault,
        unacceptableParameters,
        wrongPasswordOrDamaged,
        emptyPassword,
    };

    /// The first two kinds take a detail: the version, and the part that is damaged.
    explicit KorvaluneError(Kind kind, const QString& detail = {});

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace qm
