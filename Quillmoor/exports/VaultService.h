#pragma once

#include "QuillmoorSSH/openssh/OpenSSHExport.h"
#include "QuillmoorSSH/vault/VaultMerge.h"

#include <QCoroTask>

namespace qm {

class ModelContext;
struct Host;

/// Links the export formats with the store, the keyring and the preferences. It is called on the main thread and
/// reaches the keyring from a worker. The context must outlive the tasks.
namespace VaultService {

struct Export {
    VaultPayload payload;
    /// The names of the keys and hosts whose secret could not be read.
    QStringList skipped;
};

QCoro::Task<Export> exportPayload(VaultContents kinds, const ModelContext& context);

/// What this device holds. The keyring is only asked about those secrets that are among the kinds.
QCoro::Task<VaultMerge::Local> localSnapshot(const ModelContext& context, VaultContents kinds = fullVaultSelection());

struct ImportReport {
    int newHosts = 0;
    int updatedHosts = 0;
    int unchangedHosts = 0;
    int newGroups = 0;
    int newTags = 0;
    int newKeys = 0;
    int newKnownHosts = 0;
    int passwords = 0;
    int settings = 0;
    /// The file would have switched the app lock off, which only the user may do.
    bool keptAppLock = false;
    QStringList lockedPatterns;
    QStringList missingKeys;
    /// One line for each key, password or setting that could not be stored.
    QStringList failures;
};

/// Carries a plan out, writing the records in short steps that the window stays responsive between. When a step cannot
/// be saved it throws StoreError: the steps before it stay, each of whole records, as after a stop of the program
/// there, and a secret is taken out of the keyring again only when no record of it was saved. Importing the same file
/// once more completes it.
QCoro::Task<ImportReport> apply(VaultMerge::Plan plan, ModelContext& context);

/// Plans against what the device holds at this moment, and applies that.
QCoro::Task<ImportReport> importPayload(VaultPayload payload, VaultContents kinds, ModelContext& context);

QList<OpenSSHExport::HostEntry> openSSHHostEntries(const QList<Host>& hosts, const ModelContext& context);

/// Each key that the hosts log in with, once. With keys it throws when one cannot be read from the keyring.
QCoro::Task<QList<OpenSSHExport::KeyEntry>> openSSHKeyEntries(QList<Host> hosts, bool withKeys,
                                                              const ModelContext& context);

/// Makes the folder appear whole, every file with its final mode. It takes the place of an earlier export but of
/// nothing else. Throws FileError; any thread may call it.
void writeOpenSSHFolder(const OpenSSHExport::Result& result, const QString& path);

} // namespace VaultService

} // namespace qm
