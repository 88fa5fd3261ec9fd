#pragma once

#include <QString>

#include <optional>

namespace qm {

/// One public key of a server.
struct HostKeyInfo {
    QString type;
    /// The type, a blank and the base64 blob. Keys are compared by this line.
    QString openSSH;
    /// "SHA256:" and the unpadded base64 of the blob's digest.
    QString fingerprint;

    /// Reads an OpenSSH public key line; a comment is dropped.
    static std::optional<HostKeyInfo> parse(const QString& line);

    bool operator==(const HostKeyInfo&) const = default;
};

} // namespace qm
