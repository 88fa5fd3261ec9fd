#pragma once

#include "QuillmoorSSH/keys/KeyMaterialError.h"
#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

namespace qm {

class KeyPair;

/// Opens and writes OpenSSH private key files. A key that does not open gives a KeyMaterialError, and every passphrase
/// costs a key derivation.
namespace OpenSSHKeyFile {

/// The text of a key file without encryption.
Secret write(const KeyPair& pair);

/// The text of the same key without encryption, checked to be whole: the only form that is safe to hand to libssh.
Secret decrypt(const PrivateKeyMaterial& key);

/// The text of the same key under a new passphrase, with bcrypt_pbkdf and aes256-ctr.
Secret reencrypt(const PrivateKeyMaterial& key, const Secret& passphrase);

} // namespace OpenSSHKeyFile

} // namespace qm
