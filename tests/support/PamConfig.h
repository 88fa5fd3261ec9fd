#pragma once

#include "QuillmoorPlatform/auth/AccountPassword.h"

#include <QTemporaryDir>

namespace qm::test {

/// A PAM configuration folder of its own, in which the service "quillmoor" knows one password for the user who runs
/// the test. It stands in for the system's, which would need a real account.
class PamConfig {
public:
    /// The account rule is the line that decides whether the account may log in.
    explicit PamConfig(const QByteArray& password, const QByteArray& accountRule = {});

    AccountPassword::Options options() const;
    /// Replaces the service's file.
    void writeService(const QByteArray& lines) const;

private:
    QTemporaryDir m_folder;
};

} // namespace qm::test
