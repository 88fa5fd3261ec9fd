#pragma once

#include "Quillmoor/files/PaneRows.h"
#include "Quillmoor/files/PaneSide.h"
#include "Quillmoor/tabs/ConnectionLife.h"
#include "QuillmoorSSH/files/FileBackend.h"

namespace qm {

/// One side of a file tab: the local disk or a saved host, the connection to it, and the folder with its history.
///
/// Only a pane that is ready has a backend, a path or rows, so no command can reach one source with another's paths.
class FilePane : public PaneRows {
    Q_OBJECT

public:
    struct Source {
        enum class Kind { none, local, remote };

        Kind kind = Kind::none;
        QUuid hostID;

        bool operator==(const Source&) const = default;
    };

    FilePane(PaneSide side, ModelContext& context);
    ~FilePane() override;

    PaneSide side() const { return m_side; }
    ModelContext& context() const { return m_context; }
    const Source& source() const { return m_source; }
    bool isLocal() const { return m_source.kind == Source::Kind::local; }
    const QString& title() const { return m_title; }
    DetectedOS hostOS() const { return m_hostOS; }
    /// Idle while the host picker shows, connected once the pane is ready, closed when it has failed.
    const ConnectionState& state() const { return m_life.state(); }
    bool isReady() const { return m_life.is(ConnectionState::Kind::connected); }
    const std::optional<QString>& passwordHint() const { return m_life.passwordHint(); }
    /// A connection ends when its last holder lets go, so a transfer can finish or clean up after the pane has left.
    const std::shared_ptr<FileBackend>& backend() const { return m_backend; }

    /// Without a start path these open the home folder.
    void selectLocal(const QByteArray& startPath = {});
    void selectHost(const Host& host, const QByteArray& startPath = {});
    void showPicker();
    /// Shows what the other pane shows, on a connection of its own.
    void adopt(const FilePane& other);

    /// Connects anew to the host, if the source is one.
    void connect();
    void submitPassword(Secret password, bool remember);
    void answerTrust(bool trusted);
    void cancelConnect();
    /// Abandons all work and forgets the folder. State and source stay, for the caller to set.
    void disconnect();

    /// Empty until the first listing has ended.
    const QByteArray& path() const { return m_path; }
    bool loading() const { return m_destination.has_value(); }
    /// Why the last navigation failed.
    const std::optional<QString>& listError() const { return m_listError; }
    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }

    /// Of navigations that overlap, the newest wins. With `push` the folder that is left goes into the history.
    void navigate(const QByteArray& path, bool push = true);
    /// Lists the folder again, quietly, and puts the cursor on the given path.
    void refresh(const std::optional<QByteArray>& select = {});
    void goUp();
    void goHome();
    void goBack();
    void goForward();
    /// Enters a folder, or hands a local file to its application.
    void open(const FileEntry& entry);

signals:
    void stateChanged();
    /// The source, its title or its system.
    void sourceChanged();
    /// The path, loading(), listError() or the history.
    void folderChanged();
    /// Something went wrong beside the connection itself.
    void warning(const QString& text);

private:
    void setSource(Source source, const QString& title, DetectedOS system);
    void setState(ConnectionState state);
    void fail(const QString& text);
    std::optional<Host> beginAttempt();
    void showProblem(const ConnectProblem& problem);
    QCoro::Task<> openSFTP(Connected connection);
    void useBackend(std::shared_ptr<FileBackend> backend);

    QCoro::Task<> load(QByteArray path, bool push);
    QCoro::Task<> reload(std::optional<QByteArray> select);
    void enter(const QByteArray& path, FolderListing listing, bool push);
    bool reportLoss(const std::exception& error);
    void travel(QByteArrayList& from, QByteArrayList& to);

    const PaneSide m_side;
    ModelContext& m_context;
    ConnectionLife m_life;

    Source m_source;
    QString m_title;
    DetectedOS m_hostOS = DetectedOS::unknown;
    /// "user@address:port" of the attempt under way.
    QString m_identity;
    QByteArray m_startPath;
    std::shared_ptr<FileBackend> m_backend;
    /// Stopped by disconnect() and the pane's end: the coroutines that were started before must not go on then.
    std::stop_source m_attempt;

    QByteArray m_path;
    /// Where the navigation under way leads; empty for the home folder.
    std::optional<QByteArray> m_destination;
    std::optional<QString> m_listError;
    QByteArrayList m_back;
    QByteArrayList m_forward;
    /// Listings are numbered as they are asked for.
    quint64 m_lastListing = 0;
    quint64 m_lastNavigation = 0;
    quint64 m_shownListing = 0;
};

} // namespace qm
