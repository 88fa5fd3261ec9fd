#include "Quillmoor/exports/VaultRecords.h"

#include "Quillmoor/store/RecordFields.h"

namespace qm {
namespace {

template <typename Exported, typename Stored>
Exported exported(const Stored& from)
{
    Exported record;
    copyFields<typename RecordFields<Stored>::List>(from, record);
    return record;
}

template <typename Stored, typename Exported>
Stored imported(const Exported& from)
{
    Stored record;
    copyFields<typename RecordFields<Stored>::List>(from, record);
    return record;
}

} // namespace

VaultGroup toVault(const HostGroup& group)
{
    return exported<VaultGroup>(group);
}

HostGroup fromVault(const VaultGroup& group)
{
    return imported<HostGroup>(group);
}

VaultTag toVault(const Tag& tag)
{
    return exported<VaultTag>(tag);
}

Tag fromVault(const VaultTag& tag)
{
    return imported<Tag>(tag);
}

VaultHost toVault(const Host& host)
{
    return exported<VaultHost>(host);
}

Host fromVault(const VaultHost& host)
{
    return imported<Host>(host);
}

VaultKey toVault(const SSHKeyRef& key)
{
    return exported<VaultKey>(key);
}

SSHKeyRef fromVault(const VaultKey& key)
{
    return imported<SSHKeyRef>(key);
}

VaultKnownHost toVault(const KnownHost& knownHost)
{
    return exported<VaultKnownHost>(knownHost);
}

KnownHost fromVault(const VaultKnownHost& knownHost)
{
    return imported<KnownHost>(knownHost);
}

} // namespace qm
