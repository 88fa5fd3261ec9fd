/*
 * Keeps the rows of the latest drag in `latest` and hands out only a token for them, together with
 * a file URL that is made when a receiver asks for it. A drop with the active token starts a
 * transfer between the panes; any other drop passes its local file URLs to the browser. For
 * another program, a remote file is first copied in the background into a temporary folder of its
 * own. These folders are recorded in `exports` and deleted at the latest on quitting. The drag's
 * end clears only its active flag, because the export still needs the entries.
 */
#include "Quillmoor/files/FileDrag.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorPlatform/desktop/FileManager.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/Replacement.h"

#include <QDir>
#include <QEventLoop>
#include <QMimeData>

#include <sys/stat.h>

namespace qm::FileDrag {

namespace {

constexpr char itemType[] = "application/x-quillmoorapp.file-entries";
constexpr char uriListType[] = "text/uri-list";
/// No receiver waits longer for its data.
constexpr std::chrono::seconds longestExportWait{60};

// The weak references let a tab or a connection go away during a drag; source() then gives null,
// and both drop and export refuse.
struct Payload {
    QString token;
    QPointer<FileBrowserSession> browser;
    PaneSide side = PaneSide::left;
    std::weak_ptr<FileBackend> backend;
    std::vector<FileEntry> entries;
    bool isActive = false;

    /// Null once the pane has left the source that the entries belong to.
    std::shared_ptr<FileBackend> source() const
    {
        // Backend objects are compared, not identities, so a pane that has since been given a new
        // backend no longer counts as the source.
        return browser && browser->pane(side).backend() == backend.lock() ? backend.lock() : nullptr;
    }
};

struct Export {
    QByteArray folder;
    // Weak, so that this list does not keep a finished transfer alive.
    std::weak_ptr<FileTransfer> transfer;
};

Payload latest;
std::vector<Export> exports;

void receivePayload(const QString& token, FileBrowserSession& browser, PaneSide side, const QByteArray& target,
                    bool move)
{
    // The token must be the active one, come from this same browser, and still have its source in
    // the pane.
    if (activeToken() != token || latest.browser != &browser || !latest.source()) {
        trace() << "unbekanntes Kennzeichen";
        return;
    }
    // Ending the drag here makes the token good for one drop only.
    endDrag();
    trace() << QString("übertrage %1→%2 move=%3").arg(rawValue(latest.side), rawValue(side), move ? "true" : "false");

    std::vector<FileEntry> entries = latest.entries;
    // Identities are compared here because two panes can show the same disk through separate
    // backend objects.
    const bool isSameDisk = latest.source() && browser.pane(side).backend() &&
                            latest.source()->identity() == browser.pane(side).backend()->identity();
    // A folder cannot go into itself: with /a and /b dropped on /a, only /b remains.
    if (isSameDisk)
        std::erase_if(entries, [&](const FileEntry& entry) { return entry.path == target; });
    const auto liesInTarget = [&](const FileEntry& entry) { return RemotePath::parent(entry.path) == target; };
    // Rows let go over the folder they already lie in start nothing. An empty list passes all_of
    // too, so a folder dropped on itself within its pane also ends here.
    if (latest.side != side || !std::ranges::all_of(entries, liesInTarget))
        browser.startTransfer(std::move(entries), latest.side, target, side, move);
}

QByteArray makeExportFolder(const std::shared_ptr<FileTransfer>& transfer)
{
    const QByteArray folder =
        QFile::encodeName(QDir::temp().filePath("quillmoor-drag-" + uuidString(QUuid::createUuid())));
    // mkdir fails if the path exists, so the folder is certainly new, and mode 0700 keeps other
    // users out from the start.
    if (::mkdir(folder.constData(), 0700) != 0)
        throw FileBackendError(RemotePath::displayName(folder), systemErrorText(errno));
    // The static makes the connection once, at the first export, however many follow.
    [[maybe_unused]] static const auto atExit = QObject::connect(qApp, &QCoreApplication::aboutToQuit, removeExports);
    exports.push_back({folder, transfer});
    return folder;
}

/// The export for one drag, however often its receiver asks.
struct Delivery {
    // Set after a failure too, with uriList left empty; otherwise the receiver would wait out the
    // whole time limit.
    bool isDone = false;
    QByteArray uriList;
};

// Both parameters are taken by value because the coroutine can outlive the mime data object that
// started it.
QCoro::Task<> deliver(FileDragItem item, std::shared_ptr<Delivery> delivery)
{
    // Remembered before the first co_await, since `latest` may belong to another drag by the time
    // an error arrives.
    const QPointer browser = latest.browser;
    try {
        auto exporting = exportFile(item);
        const QByteArray path = co_await exporting;
        // The text/uri-list format ends each line with CR LF.
        delivery->uriList = FileManager::fileUrl(path).toEncoded() + "\r\n";
    } catch (const std::exception& error) {
        if (browser)
            browser->setMessage(describe(error));
    }
    delivery->isDone = true;
}

// Both formats are announced without fetching anything, so a mere look at hasFormat() or hasUrls()
// starts no copy. The copy begins when the URI list itself is read.
class DraggedRows : public QMimeData {
public:
    explicit DraggedRows(FileDragItem item) : m_item(std::move(item)) {}

    QStringList formats() const override { return {itemType, uriListType}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format == itemType)
            return m_item.token.toUtf8();
        if (format != uriListType)
            return {};
        // Later requests share the first one's result, even a failed one.
        if (!m_delivery) {
            m_delivery = std::make_shared<Delivery>();
            deliver(m_item, m_delivery);
        }
        // The answer cannot be given later, and the file has to be whole by then. Events go on meanwhile, so that the
        // windows stay alive; one of them may delete this object.
        const std::shared_ptr<Delivery> delivery = m_delivery;
        // WaitForMoreEvents sleeps until something happens; the timer's own event wakes the loop
        // at the limit. From the loop on, only locals may be used.
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(longestExportWait);
        while (!delivery->isDone && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Empty after a failure or when time has run out. In the latter case the copy goes on, and
        // a later request can still find it done.
        return delivery->uriList;
    }

private:
    const FileDragItem m_item;
    mutable std::shared_ptr<Delivery> m_delivery;
};

} // namespace

FileDragItem makePayload(FileBrowserSession& browser, const FilePane& pane, const FileEntry& entry)
{
    latest = {.token = uuidString(QUuid::createUuid()),
              .browser = &browser,
              .side = pane.side(),
              .backend = pane.backend(),
              .entries = pane.marked().contains(entry.path) ? pane.selection() : std::vector{entry},
              .isActive = true};
    QStringList names;
    for (const FileEntry& dragged : latest.entries)
        names << dragged.displayName();
    trace() << "start " + rawValue(pane.side()) + ' ' + listText(names);
    // The item describes only the row under the pointer. With three rows marked, a pane receives
    // all three, another program just this one.
    return {latest.token, entry.name, pane.isLocal() ? std::optional(entry.path) : std::nullopt,
            entry.isDirectoryLike()};
}

std::unique_ptr<QMimeData> makeMimeData(const FileDragItem& item)
{
    return std::make_unique<DraggedRows>(item);
}

void endDrag()
{
    // Token and entries stay, because a receiver may ask for the file after the drop.
    latest.isActive = false;
}

std::optional<QString> activeToken()
{
    return latest.isActive ? std::optional(latest.token) : std::nullopt;
}

bool canDrop(const QMimeData& data)
{
    return data.hasFormat(itemType) || data.hasUrls();
}

bool handleDrop(const QMimeData& data, FileBrowserSession& browser, PaneSide side, const QByteArray& target, bool move)
{
    trace() << "drop " + rawValue(side) + " [" + listText(data.formats()) + ']';
    // Rows dragged from another window of another process carry a token unknown here, and their files as well.
    const bool isOwnDrag = data.hasFormat(itemType) && activeToken() == QString::fromUtf8(data.data(itemType));
    // Rows with a token that is not active are taken by their URLs if they have any. Without URLs
    // they go to receivePayload, which refuses them, yet the drop counts as handled.
    if (data.hasFormat(itemType) && (isOwnDrag || !data.hasUrls())) {
        receivePayload(QString::fromUtf8(data.data(itemType)), browser, side, target, move);
        return true;
    }
    const QList<QUrl> urls = data.urls();
    // True for an empty list as well, so a drop without URLs is turned down.
    if (std::ranges::none_of(urls, &QUrl::isLocalFile))
        return false;
    browser.transferFromFinder(urls, side, target, move);
    return true;
}

QCoro::Task<QByteArray> exportFile(FileDragItem item)
{
    // Comes before the directory check, so local folders can be exported, and needs nothing from
    // `latest`.
    if (item.localPath)
        co_return *item.localPath;
    if (item.isDirectory)
        throw Error(Tr::tr("Ordner lassen sich nicht direkt in den Finder ziehen."));
    // The token is compared as well as the name, since a newer drag may contain a file of the same
    // name.
    const auto entry = std::ranges::find(latest.entries, item.name, &FileEntry::name);
    if (item.token != latest.token || entry == latest.entries.end() || !latest.source())
        throw Error(Tr::tr("Quelle nicht mehr verfügbar."));

    const auto transfer = std::make_shared<FileTransfer>(latest.source(), std::make_shared<LocalFileBackend>(), false);
    // The folder is registered before the copy starts, so removeExports can cancel and delete an
    // unfinished one.
    const QByteArray folder = makeExportFolder(transfer);
    // The entry is copied into the task because a new drag may replace `latest` while it runs.
    auto copying = inBackground([transfer, entry = *entry, folder] { return transfer->run({entry}, folder); });
    const TransferResult result = co_await copying;
    if (!result.errors.isEmpty())
        throw Error(result.errors.first());
    // A run without errors that copied nothing is reported as a file that is not regular.
    if (result.copiedFiles == 0)
        throw FileBackendError::notRegular(QString::fromUtf8(item.name));
    co_return RemotePath::join(folder, item.name);
}

void removeExports()
{
    // The list is emptied first, so a second call finds nothing to delete again. Each transfer is
    // cancelled before its folder goes.
    for (const Export& made : std::exchange(exports, {})) {
        if (const auto transfer = made.transfer.lock())
            transfer->cancel();
        LocalFileBackend disk;
        Replacement::discardFolder(disk, made.folder);
    }
}

QStringList& trace()
{
    static QStringList lines;
    return lines;
}

} // namespace qm::FileDrag
