#pragma once

#include "Quillmoor/files/FilePane.h"
#include "Quillmoor/files/FileRequests.h"
#include "Quillmoor/files/TransferJob.h"
#include "Quillmoor/tabs/Tab.h"

class QUrl;

namespace qm {

class SessionManager;

/// A file tab: two panes, the transfers between them, and the commands on their selections. Refusals and failures all
/// go to message().
class FileBrowserSession : public Tab {
    Q_OBJECT

public:
    using Side = PaneSide;

    /// The left pane starts on the local disk, the right one with the choice of a host.
    explicit FileBrowserSession(ModelContext& context);
    ~FileBrowserSession() override;

    /// Adds a file tab at the end of the window's tabs and selects it. Its right pane connects to the host, if one is
    /// given.
    static FileBrowserSession& open(SessionManager& tabs, const Host* host = nullptr);

    FilePane& left() { return m_left; }
    FilePane& right() { return m_right; }
    FilePane& pane(Side side) { return side == Side::left ? m_left : m_right; }
    FilePane& activePane() { return pane(m_activeSide); }
    Side activeSide() const { return m_activeSide; }
    void setActiveSide(Side side);

    QString title() const;
    TabLabel label() const override;
    void close(std::function<void()> completion) override;
    void teardown() override;
    std::unique_ptr<Tab> duplicate() const override;
    void stepFontSize(FontStep step) override;
    std::function<void()> actionForKey(const QKeyEvent& event, const QWidget& receiver) override;

    const std::optional<QString>& message() const { return m_message; }
    void setMessage(std::optional<QString> message);

    /// Without a selection these two take the pane's folder.
    void copyPaths(Side side);
    void revealInFinder(Side side);

    /// Running and just finished, in the order of their start.
    const QList<std::shared_ptr<TransferJob>>& transfers() const { return m_transfers; }
    /// Copies or moves the side's selection into the other pane's folder.
    void copySelection(Side side, bool move);
    void startTransfer(std::vector<FileEntry> items, Side from, const QByteArray& directory, Side to, bool move);
    /// For files that another program has dropped.
    QCoro::Task<> transferFromFinder(QList<QUrl> urls, Side to, QByteArray directory, bool move);
    /// Cancels the job, if it still runs, and takes it off the list.
    void dismissTransfer(TransferJob& job);
    const std::optional<PendingConflict>& conflict() const { return m_conflict; }
    void resolveConflict(ConflictChoice choice, bool applyToAll);

    const std::optional<FilePrompt>& prompt() const { return m_prompt; }
    void promptNewFolder(Side side);
    void promptRename(Side side);
    /// For a link the prompt opens once the mode of its target, which is what would change, is known.
    QCoro::Task<> promptPermissions(Side side);
    void submitPrompt(const QString& text);
    void cancelPrompt();
    static bool isValidName(const QString& name);

    const std::optional<PendingDelete>& pendingDelete() const { return m_pendingDelete; }
    void requestDelete(Side side);
    QCoro::Task<> confirmDelete();
    void cancelDelete();

    const std::optional<FileViewerState>& viewer() const { return m_viewer; }
    QCoro::Task<> viewFile(Side side);
    void closeViewer();

signals:
    void activeSideChanged();
    void messageChanged();
    void transfersChanged();
    /// conflict(), prompt(), pendingDelete() or viewer().
    void requestsChanged();

protected:
    QWidget* makeView() override;

private:
    template <typename Request>
    void publish(std::optional<Request>& slot, std::type_identity_t<std::optional<Request>> request)
    {
        slot = std::move(request);
        emit requestsChanged();
    }

    void dropRequestsOf(Side side);

    void launch(const std::shared_ptr<TransferJob>& job, std::function<void()> refreshPanes);
    /// Removes what cut connections left on the server of a pane that has just connected.
    QCoro::Task<> sweepLeftovers(std::shared_ptr<FileBackend> backend);
    void reportErrors(const QStringList& errors);

    void createFolder(Side side, const QString& name);
    void rename(Side side, const FileEntry& entry, const QString& name);
    void changePermissions(Side side, const FileEntry& entry, const QString& octal);
    /// Why a change was not made. It is no failure: nothing was tried.
    using Refusal = std::optional<QString>;
    /// Runs the blocking change on the side's backend, then shows its outcome with the cursor on the path.
    QCoro::Task<> change(Side side, QByteArray path, std::function<Refusal(FileBackend&)> work);
    /// The side's pane lists its folder again, and the other one when it shows the same file system.
    void refreshPanesOn(const FileBackend& backend, Side side, const std::optional<QByteArray>& select = {});
    void refreshOtherPaneOn(const FileBackend& backend, Side side);

    FilePane m_left;
    FilePane m_right;
    Side m_activeSide = Side::left;
    std::optional<QString> m_message;
    QList<std::shared_ptr<TransferJob>> m_transfers;
    std::vector<Leftover> m_leftovers;
    std::optional<PendingConflict> m_conflict;
    std::optional<FilePrompt> m_prompt;
    std::optional<PendingDelete> m_pendingDelete;
    std::optional<FileViewerState> m_viewer;
};

} // namespace qm
