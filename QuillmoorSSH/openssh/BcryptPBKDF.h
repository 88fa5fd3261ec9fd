#pragma once

#include "QuillmoorPlatform/base/Secret.h"

namespace qm::BcryptPBKDF {

/// Fills `key` from the passphrase and salt with the given rounds, as key files with a passphrase need it. The
/// library that does it is loaded on the first call only, since most sessions never open such a file.
void derive(Secret& key, const Secret& passphrase, QByteArrayView salt, quint32 rounds);

} // namespace qm::BcryptPBKDF
