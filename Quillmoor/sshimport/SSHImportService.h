#pragma once

#include "Quillmoor/sshimport/SSHFolder.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorSSH/openssh/HashedNameSearch.h"

#include <QCoroTask>
#include <QObject>

namespace qm {

class ModelContext;

/// The one-time import from an OpenSSH folder: what it offers, what the user chose of that, and the import itself.
/// The folder is only ever read.
class SSHImportService : public QObject {
public:
    struct KeyCandidate : SSHFolder::KeyFile {
        bool selected = false;
        bool alreadyImported = false;
        Secret passphrase;
        /// Why its last import failed.
        std::optional<QString> error;
    };

    struct HostCandidate : SSHFolder::ConfiguredHost {
        bool selected = false;
        bool alreadyExists = false;
    };

    /// How many records an import has added, and the file names of the keys that it could not.
    struct Result {
        int hosts = 0;
        int keys = 0;
        int knownHosts = 0;
        QStringList failedKeys;

        bool operator==(const Result&) const = default;
    };

    explicit SSHImportService(QString sshDir = StandardFolders::ssh());
    /// Cancels a scan that is still running.
    ~SSHImportService() override;

    /// Reads the folder off the main thread, and offers what it holds. A scan that another one replaces offers nothing.
    QCoro::Task<> scan(const ModelContext& context);
    /// How far the search of hashed names in known_hosts has come, in the last scan; none before the first.
    const HashedNameSearch* search() const { return m_search.get(); }
    /// Starts over with these candidates, selecting whatever the store lacks.
    void offer(SSHFolder folder, const ModelContext& context);

    /// Imports the selected keys one by one, and then hosts and host keys in one save. A key that fails says why and
    /// stays selected. When that last save fails, it throws StoreError and the hosts stay selected.
    ///
    /// If the service ends while keys are still being opened, nothing is imported.
    QCoro::Task<Result> importSelected(ModelContext& context);

    /// The choices are made in these.
    QList<KeyCandidate>& keys() { return m_keys; }
    QList<HostCandidate>& hosts() { return m_hosts; }
    void setImportOtherKnownHosts(bool wanted) { m_importOtherKnownHosts = wanted; }

    const QList<SSHFolder::SkippedFile>& skipped() const { return m_folder.skipped; }
    const QStringList& warnings() const { return m_folder.warnings; }
    const QList<KnownHostRecord>& otherKnownHosts() const { return m_folder.otherKnownHosts; }
    bool importOtherKnownHosts() const { return m_importOtherKnownHosts; }

    qsizetype selectedKeyCount() const;
    qsizetype selectedHostCount() const;
    bool canImport() const;

private:
    void importHosts(ModelContext& context, Result& result);
    std::optional<QUuid> keyFor(const ImportedHost& host, const ModelContext& context) const;

    const QString m_sshDir;
    // Shared with the scan's thread, which may outlive the service.
    std::shared_ptr<HashedNameSearch> m_search;
    SSHFolder m_folder;
    QList<KeyCandidate> m_keys;
    QList<HostCandidate> m_hosts;
    bool m_importOtherKnownHosts = false;
};

} // namespace qm
