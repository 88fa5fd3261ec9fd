#pragma once

#include <QString>

namespace qm {

/// A trusted host key, apart from the store.
struct KnownHostRecord {
    QString hostPattern;
    QString openSSH;
    QString source;

    /// The source of a key that the user confirmed at the first connect.
    static constexpr const char* tofuSource = "tofu";
    /// The source of a key that was taken over from ~/.ssh.
    static constexpr const char* importSource = "import";

    bool operator==(const KnownHostRecord&) const = default;
};

} // namespace qm
