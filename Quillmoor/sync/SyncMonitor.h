#pragma once

#include "QuillmoorPlatform/base/Date.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace qm {

class ModelContainer;
class ModelContext;
class RecordMirror;

/// The state of sync for the whole application, and the manual sync. It lives on the main thread; the one that the
/// windows use is shared().
class SyncMonitor : public QObject {
    Q_OBJECT

public:
    static SyncMonitor& shared();

    struct Options {
        QString dataFolder;
        /// Sync in this build, outside an isolated run.
        bool isPermitted = false;
        /// The store's records travel too.
        bool isMirrored = false;
    };

    SyncMonitor();
    ~SyncMonitor() override;

    /// Keeps the container's main context. Without sync or in an isolated run it does nothing more; otherwise it
    /// starts the settings sync, the store's mirror and the poll every 30 seconds. Only the first call counts.
    void start(ModelContainer& container);
    /// The same without the settings sync, on a store and data folder of one's own.
    void start(ModelContext& context, Options options);

    /// Rises after every import that changed the store and after every manual sync. The lists read the store again
    /// at each new value.
    int listRevision() const { return m_listRevision; }
    bool manualRunning() const { return m_manualRunning; }
    bool hasProblem() const;
    /// The short text under the sidebar's sync button.
    QString sidebarStatus() const;
    /// The longer one of the settings.
    QString detailedStatus() const;

    std::optional<Date> lastSuccess() const;

    /// Exchanges settings and records now, reads the store again and raises listRevision(), also in an isolated run.
    /// Ignored while one runs.
    QCoro::Task<> syncNow();

    /// Tells the settings sync to exchange, as on an activation, while the mirror runs and the application is open,
    /// active and unlocked. Returns whether it did.
    bool nudgeImport();

signals:
    void listRevisionChanged(int revision);
    /// Any of the other values has changed.
    void statusChanged();
    void importNudged();

private:
    bool isMirroring() const { return m_mirror != nullptr; }
    void checkAccount();
    void poll();
    QCoro::Task<> exchangeRecords();
    void raiseListRevision();
    void adoptKeychainItems();
    void noteSuccess(bool persist);

    ModelContext* m_context = nullptr;
    std::unique_ptr<RecordMirror> m_mirror;
    Options m_options;
    bool m_started = false;
    bool m_exchanging = false;
    bool m_manualRunning = false;
    int m_listRevision = 0;
    /// Why the cloud folder cannot be used, and what to do about it.
    std::optional<QString> m_accountProblem;
    /// The same in a few words, for the sidebar.
    std::optional<QString> m_shortAccountProblem;
    std::optional<QString> m_lastError;
    /// Other devices' files that cannot be read: the texts of the settings, and the first one's gist for the sidebar.
    QStringList m_fileProblems;
    QString m_fileProblemGist;
    /// What the start did with keyring items, when it did anything.
    std::optional<QString> m_keychainReport;
    std::optional<Date> m_lastSuccess;
    std::optional<Date> m_lastManualSync;
    QTimer m_poll;
    QTimer m_export;
};

} // namespace qm
