#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

/// A series of keyring operations of which each may fail by itself. A locked keyring asks for its password once, not
/// once for each. It blocks, so use it on a worker.
class KeyringBatch {
public:
    /// Runs the operation and gives the text of its error, if it fails.
    std::optional<QString> failureOf(const std::function<void()>& operation);

private:
    bool m_triedToUnlock = false;
    std::optional<QString> m_refusal;
};

} // namespace qm
