#pragma once

#include "Quillmoor/store/Records.h"
#include "QuillmoorSSH/vault/VaultPayload.h"

// Between the records of the store and those of an export. Every value passes as it stands.

namespace qm {

VaultGroup toVault(const HostGroup& group);
VaultTag toVault(const Tag& tag);
VaultHost toVault(const Host& host);
/// Without its material.
VaultKey toVault(const SSHKeyRef& key);
VaultKnownHost toVault(const KnownHost& knownHost);

HostGroup fromVault(const VaultGroup& group);
Tag fromVault(const VaultTag& tag);
Host fromVault(const VaultHost& host);
SSHKeyRef fromVault(const VaultKey& key);
KnownHost fromVault(const VaultKnownHost& knownHost);

} // namespace qm
