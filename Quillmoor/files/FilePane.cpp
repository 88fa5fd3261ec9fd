/*
 * Drives a pane from the choice of a source to a listed folder. A local source gets its backend at
 * once, while a remote one goes through the connector's signals to openSFTP(); both end in
 * useBackend(), which starts the first load(). From then on load() moves between folders and
 * reload() renews the one that is shown. Work in flight is governed by the stop token of
 * m_attempt, which disconnect() trips, and by the listing numbers, which sort out late answers.
 * Each coroutine takes its token before it first suspends and checks it after a wait before
 * touching the pane.
 */
#include "Quillmoor/files/FilePane.h"

#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/desktop/FileManager.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/files/SFTPFileBackend.h"

namespace qm {

namespace {

using State = ConnectionState::Kind;

constexpr double sftpOpeningSeconds = 8;

// The returned pointer owns the backend through its deleter, which closes it when the last copy
// goes. Emptying `owner` there gives up the backend right after close(), even if a weak pointer
// still keeps the deleter alive.
std::shared_ptr<FileBackend> closingWhenDropped(const std::shared_ptr<FileBackend>& backend)
{
    return {backend.get(), [owner = backend](FileBackend*) mutable { std::exchange(owner, {})->close(); }};
}

/// Blocks. Nothing when the server names no home folder.
std::optional<QByteArray> homeOf(FileBackend& backend)
{
    try {
        return backend.homeDirectory();
    } catch (const Error& error) {
        // A lost connection has to reach the catch block of load(); other errors only mean that
        // there is no home to go to.
        if (isConnectionLoss(error))
            throw;
        return std::nullopt;
    }
}

QCoro::Task<FolderListing> list(std::shared_ptr<FileBackend> backend, const QByteArray& path)
{
    // The lambda holds copies, so the work depends neither on the caller's path nor on the pane
    // keeping its backend.
    return inBackground([backend, path] { return FolderListing(backend->list(path)); });
}

} // namespace

FilePane::FilePane(PaneSide side, ModelContext& context) : m_side(side), m_context(context), m_life(context)
{
    QObject::connect(&m_life, &ConnectionLife::stateChanged, this, &FilePane::stateChanged);
    const HostConnector* connector = &m_life.connector();
    QObject::connect(connector, &HostConnector::dialing, this,
                     [this](const QString& identity) { m_identity = identity; });
    QObject::connect(connector, &HostConnector::established, this,
                     [this](const Connected& connection) { openSFTP(connection); });
    QObject::connect(connector, &HostConnector::failed, this, &FilePane::showProblem);
    QObject::connect(connector, &HostConnector::warning, this, &FilePane::warning);
    showPicker();
}

FilePane::~FilePane()
{
    // Coroutines may still be waiting. Their own copy of the token tells them not to touch the
    // pane when they resume.
    m_attempt.request_stop();
}

void FilePane::selectLocal(const QByteArray& startPath)
{
    setSource({Source::Kind::local}, Tr::tr("Lokal"), DetectedOS::unknown);
    m_startPath = startPath;
    useBackend(std::make_shared<LocalFileBackend>());
}

void FilePane::selectHost(const Host& host, const QByteArray& startPath)
{
    setSource({Source::Kind::remote, host.id}, host.displayName(),
              detectedOSFromRaw(host.detectedOSRaw).value_or(DetectedOS::unknown));
    m_startPath = startPath;
    connect();
}

void FilePane::showPicker()
{
    setSource({}, Tr::tr("Host wählen"), DetectedOS::unknown);
    setState({State::idle});
}

void FilePane::adopt(const FilePane& other)
{
    // If the other pane's host is no longer in the store, this pane stays as it was.
    if (other.isLocal())
        selectLocal(other.path());
    else if (const std::optional<Host> host = StoreDedupe::current<Host>(m_context, other.source().hostID))
        selectHost(*host, other.path());
}

void FilePane::setSource(Source source, const QString& title, DetectedOS system)
{
    // The old folder goes before the source changes, so its rows are not shown under the new
    // title. The state is left to the caller.
    disconnect();
    m_source = source;
    m_title = title;
    m_hostOS = system;
    m_life.forgetPasswordHint();
    emit sourceChanged();
}

void FilePane::setState(ConnectionState state)
{
    m_life.setState(std::move(state));
}

void FilePane::fail(const QString& text)
{
    disconnect();
    setState(ConnectionState::closed(text));
}

void FilePane::connect()
{
    if (m_source.kind != Source::Kind::remote)
        return;
    if (const std::optional<Host> host = beginAttempt())
        m_life.connector().start(*host);
}

void FilePane::submitPassword(Secret password, bool remember)
{
    m_life.submitPassword(std::move(password), remember, [this] { return beginAttempt(); });
}

std::optional<Host> FilePane::beginAttempt()
{
    disconnect();
    // Read afresh from the store, so that a retry uses the host as it is saved now and notices
    // when it was deleted.
    const std::optional<Host> host = StoreDedupe::current<Host>(m_context, m_source.hostID);
    setState(host ? ConnectionState{State::connecting} : ConnectionState::closed(Tr::tr("Host wurde gelöscht.")));
    return host;
}

void FilePane::answerTrust(bool trusted)
{
    m_life.answerTrust(trusted);
}

void FilePane::cancelConnect()
{
    fail(Tr::tr("Abgebrochen."));
}

void FilePane::disconnect()
{
    // Swapping in a new stop source stops the tokens handed out so far and gives the next attempt
    // one that is not stopped. The listing counters run on, so later numbers still exceed
    // m_shownListing.
    std::exchange(m_attempt, {}).request_stop();
    m_life.connector().cancel();
    m_backend.reset();
    m_path.clear();
    m_destination.reset();
    m_listError.reset();
    m_back.clear();
    m_forward.clear();
    showListing({});
    emit folderChanged();
}

void FilePane::showProblem(const ConnectProblem& problem)
{
    ConnectionState next = ConnectionState::after(problem);
    if (next.kind == State::closed)
        disconnect();
    setState(std::move(next));
}

QCoro::Task<> FilePane::openSFTP(Connected connection)
{
    const std::stop_token attempt = m_attempt.get_token();
    std::shared_ptr<FileBackend> backend;
    try {
        auto opening = SFTPFileBackend::open(connection, m_title, m_identity, sftpOpeningSeconds);
        const std::shared_ptr<SFTPFileBackend> opened = co_await opening;
        backend = closingWhenDropped(opened);
    } catch (const std::exception&) {
        // No backend has taken over the connection, so it is closed here, even when the attempt
        // was already given up.
        connection.client->close();
        if (!attempt.stop_requested()) {
            fail(Tr::tr("SFTP ist auf diesem Server nicht verfügbar. (Bei Synology: Systemsteuerung → Dateidienste → "
                        "FTP → SFTP-Dienst aktivieren.)"));
        }
        co_return;
    }
    // Returning drops the only pointer to the new backend, whose deleter then closes it.
    if (attempt.stop_requested())
        co_return;
    useBackend(std::move(backend));

    auto detecting = m_life.connector().detectSystem(connection, m_source.hostID);
    const DetectedOS system = co_await detecting;
    // An unknown result keeps the system that was saved with the host.
    if (!attempt.stop_requested() && system != DetectedOS::unknown) {
        m_hostOS = system;
        emit sourceChanged();
    }
}

void FilePane::useBackend(std::shared_ptr<FileBackend> backend)
{
    m_backend = std::move(backend);
    // load() runs to its first wait before it returns, so loading() is already true when the
    // connected state is announced. The start path is used up only here: it outlives a failed
    // attempt, but a reconnect after a loss opens the home folder.
    load(std::exchange(m_startPath, {}), false);
    setState({State::connected});
}

void FilePane::navigate(const QByteArray& path, bool push)
{
    if (m_backend)
        load(path, push);
}

void FilePane::refresh(const std::optional<QByteArray>& select)
{
    // A path implies a backend, since disconnect() clears both and only a load sets the path.
    // reload() relies on that.
    if (!m_path.isEmpty())
        reload(select);
}

void FilePane::goUp()
{
    if (!m_path.isEmpty() && m_path != "/")
        navigate(RemotePath::parent(m_path));
}

void FilePane::goHome()
{
    navigate({});
}

void FilePane::goBack()
{
    travel(m_back, m_forward);
}

void FilePane::goForward()
{
    travel(m_forward, m_back);
}

// With /c shown and m_back holding /a and /b, going back puts /c into m_forward and loads /b. A
// second step before /b arrives puts /b there, not /c again, and loads /a.
void FilePane::travel(QByteArrayList& from, QByteArrayList& to)
{
    if (from.isEmpty())
        return;
    // A second click may come before the folder of the first has.
    to << m_destination.value_or(m_path);
    // Not pushed, because enter() would then clear m_forward, which is kept up here.
    navigate(from.takeLast(), false);
}

void FilePane::open(const FileEntry& entry)
{
    if (entry.isDirectoryLike())
        navigate(entry.path);
    else if (isLocal())
        FileManager::open(entry.path);
}

/// An empty path stands for the home folder.
QCoro::Task<> FilePane::load(QByteArray path, bool push)
{
    const std::stop_token attempt = m_attempt.get_token();
    const quint64 number = m_lastNavigation = ++m_lastListing;
    // The token is asked first: once the pane is gone, m_lastNavigation must not be read.
    const auto isSuperseded = [&] { return attempt.stop_requested() || number != m_lastNavigation; };
    m_destination = path;
    emit folderChanged();

    try {
        if (path.isEmpty()) {
            auto asking = inBackground([backend = m_backend] { return homeOf(*backend); });
            const std::optional<QByteArray> home = co_await asking;
            if (isSuperseded())
                co_return;
            // A pane needs a first folder, and the root is one that every server has. Later the home button just stays
            // where it is.
            if (!home && !m_path.isEmpty()) {
                m_destination.reset();
                emit folderChanged();
                co_return;
            }
            path = home.value_or("/");
        }
        auto listing = list(m_backend, path);
        FolderListing folder = co_await listing;
        if (isSuperseded())
            co_return;
        // A reload that was asked for earlier has a lower number, so it cannot replace these rows
        // if it ends later.
        m_shownListing = number;
        enter(path, std::move(folder), push);
    } catch (const std::exception& error) {
        // After a loss fail() has already reset the pane, so nothing more may be written here.
        // Other errors leave the old rows and path in place.
        if (isSuperseded() || reportLoss(error))
            co_return;
        m_listError = describe(error);
        // Even a first folder that cannot be listed is a place to try again or to go up from.
        if (m_path.isEmpty())
            m_path = path;
    }
    m_destination.reset();
    emit folderChanged();
}

void FilePane::enter(const QByteArray& path, FolderListing listing, bool push)
{
    const QByteArray left = std::exchange(m_path, path);
    // The first folder has nothing to go back to, and entering the same folder again leaves the
    // history alone.
    if (push && !left.isEmpty() && left != path) {
        m_back << left;
        m_forward.clear();
    }
    m_listError.reset();
    // The folder that was left is among the rows only after a step up.
    showListing(std::move(listing), left);
}

QCoro::Task<> FilePane::reload(std::optional<QByteArray> select)
{
    const std::stop_token attempt = m_attempt.get_token();
    const quint64 number = ++m_lastListing;
    const QByteArray path = m_path;
    try {
        auto listing = list(m_backend, path);
        FolderListing folder = co_await listing;
        if (attempt.stop_requested() || path != m_path)
            co_return;
        // If reloads 7 and 8 overlap and 8 ends first, 7 is not shown over it. Its cursor request
        // below is still carried out.
        if (number > m_shownListing) {
            m_shownListing = number;
            m_listError.reset();
            updateListing(std::move(folder));
            emit folderChanged();
        }
        if (select)
            setCursor(*select);
    } catch (const std::exception& error) {
        // Errors other than a loss are dropped, so the rows shown so far remain.
        if (!attempt.stop_requested())
            reportLoss(error);
    }
}

bool FilePane::reportLoss(const std::exception& error)
{
    if (!isConnectionLoss(error))
        return false;
    fail(Tr::tr("Verbindung verloren: %1").arg(describe(error)));
    return true;
}

} // namespace qm
