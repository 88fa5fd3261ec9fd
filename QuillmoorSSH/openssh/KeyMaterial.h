#pragma once

#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"
#include "QuillmoorSSH/openssh/KeyFileInfo.h"

/// The two ways in which a private key enters the application.
namespace qm::KeyMaterial {

/// A key that is known to open, with its public facts.
struct Key {
    PrivateKeyMaterial material;
    KeyFileInfo info;
};

/// A new key without a passphrase.
Key generateEd25519(const QString& comment);

/// Checks that the text of a key file opens, or throws KeyMaterialError. An empty passphrase counts as none. An
/// encrypted key costs a key derivation, so call this off the main thread.
Key probe(const Secret& text, const std::optional<Secret>& passphrase = std::nullopt);

} // namespace qm::KeyMaterial
