#pragma once

#include <QString>

#include <optional>

namespace qm {

/// The types of private key that can be stored and used.
enum class SSHKeyKind { ed25519, rsa };

/// "ed25519" or "rsa", as kept in records and exports.
QString rawValue(SSHKeyKind kind);
std::optional<SSHKeyKind> parseSSHKeyKind(const QString& raw);

/// "Ed25519" or "RSA".
QString displayName(SSHKeyKind kind);

} // namespace qm
