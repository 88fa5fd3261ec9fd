#pragma once

#include <QString>

namespace qm {

/// A password for an export, as it has been typed so far.
struct NewPassword {
    QString text;
    QString repeated;

    /// Long enough, in characters as the user sees them, and repeated exactly.
    bool isValid() const;
    /// What is wrong with it; empty while that is only something not typed yet.
    QString problem() const;
};

} // namespace qm
