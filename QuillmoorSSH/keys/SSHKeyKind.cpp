#include "QuillmoorSSH/keys/SSHKeyKind.h"

namespace qm {

QString rawValue(SSHKeyKind kind)
{
    return kind == SSHKeyKind::ed25519 ? "ed25519" : "rsa";
}

std::optional<SSHKeyKind> parseSSHKeyKind(const QString& raw)
{
    for (const SSHKeyKind kind : {SSHKeyKind::ed25519, SSHKeyKind::rsa}) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QString displayName(SSHKeyKind kind)
{
    return kind == SSHKeyKind::ed25519 ? "Ed25519" : "RSA";
}

} // namespace qm
