#pragma once

#include "QuillmoorPlatform/base/Secret.h"
#include "QuillmoorSSH/keys/SSHKeyKind.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace qm {

/// A private key as it is kept in the keyring and carried in exports.
struct PrivateKeyMaterial {
    SSHKeyKind kind = SSHKeyKind::ed25519;
    /// The text of the key file, as it was imported.
    Secret openSSH;
    /// Present only when that text is encrypted.
    std::optional<Secret> passphrase;

    nlohmann::json toJson() const;
    /// Throws JsonError.
    static PrivateKeyMaterial fromJson(const nlohmann::json& value);

    /// The same as JSON text: the value of a keyring item.
    Secret encode() const;
    static PrivateKeyMaterial decode(QByteArrayView text);

    bool operator==(const PrivateKeyMaterial&) const = default;
};

} // namespace qm
