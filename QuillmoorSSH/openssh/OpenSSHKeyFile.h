#pragma once

#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

/// Rewrites OpenSSH private key files. Each call throws KeyMaterialError when the key does not open, and may cost a
/// key derivation.
namespace qm::OpenSSHKeyFile {

/// The text of the same key without encryption, checked to be whole: the only form that is safe to hand to libssh.
Secret decrypt(const PrivateKeyMaterial& key);

/// The text of the same key under a new passphrase, with bcrypt_pbkdf and aes256-ctr.
Secret reencrypt(const PrivateKeyMaterial& key, const Secret& passphrase);

} // namespace qm::OpenSSHKeyFile
