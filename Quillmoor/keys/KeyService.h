#pragma once

#include "Quillmoor/store/Records.h"
#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorSSH/openssh/KnownHostRecord.h"

namespace qm {

class ModelContext;
struct KeyFileInfo;
struct PrivateKeyMaterial;

/// What has to change the store and the keyring together, and the trusted host keys as a connection needs them. For
/// the main thread. Whatever writes throws StoreError or KeyStore::Failure and has then changed nothing.
namespace KeyService {

class Failure : public Error {
public:
    /// The key is stored already, under that name.
    static Failure duplicate(const QString& name);

private:
    using Error::Error;
};

QList<KnownHostRecord> knownHostRecords(const QString& pattern, const ModelContext& context);

/// Stores a host key, unless its line cannot be read or its pattern has that key already; true when it did. A key that
/// was confirmed at a prompt and now comes by import counts as imported from then on.
bool addKnownHost(const KnownHostRecord& record, ModelContext& context);

std::optional<SSHKeyRef> findKey(const QString& fingerprint, const ModelContext& context);

/// Stores the secret and then its record, without looking for a duplicate. An empty name becomes that of the kind.
/// Waits while the keyring prompts: see KeyStore::unlock.
SSHKeyRef importKey(const PrivateKeyMaterial& material, const KeyFileInfo& info, const QString& name,
                    ModelContext& context);

/// Like importKey, but throws Failure::duplicate when a key with that fingerprint is stored.
SSHKeyRef importNewKey(const PrivateKeyMaterial& material, const KeyFileInfo& info, const QString& name,
                       ModelContext& context);

/// Removes the secret and the record; hosts and groups lose their reference to it.
void deleteKey(const SSHKeyRef& key, ModelContext& context);

} // namespace KeyService

} // namespace qm
