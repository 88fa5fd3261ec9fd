/*
 * Carries out the file operations of a backend as SFTP requests on one shared client. An operation
 * typically builds a Request, which fixes its label and deadline, sends through the client and
 * waits; the client's errors then leave as FileBackendError or OperationTimeout under that label.
 * Listings, looks at links and file contents keep several requests on the way at once and take the
 * answers in the order asked. Open files are SFTPHandle objects that share the client. close()
 * ends SFTP and then runs the callback given at construction, so it belongs after all other use.
 */
#include "QuillmoorSSH/files/SFTPFileBackend.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/Connected.h"
#include "QuillmoorSSH/connection/HardTimeout.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/RemotePath.h"
#include "QuillmoorSSH/sftp/SFTPClient.h"
#include "QuillmoorSSH/sftp/SFTPError.h"

#include <QScopeGuard>

#include <deque>

namespace qm {

namespace {

using ErrorKind = FileBackendError::Kind;

constexpr double closeTimeout = 15;

/// The time limit of a request, running from its creation, and the label that its errors begin with.
struct Request {
    QString label;
    double seconds;
    // Computed from `seconds`, which must therefore stay declared before it. The clock is a steady
    // one, so setting the system time does not move the limit.
    SFTPClient::Deadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(qRound64(seconds * 1000));

    template <typename T>
    T await(const Pending<T>& pending) const
    {
        try {
            return pending.wait();
        } catch (const SFTPError& error) {
            // fail() never returns, which is why no value is needed after it.
            fail(error);
        }
    }

    /// Sends one request of the client and waits for it.
    template <typename Method, typename... Arguments>
    auto call(SFTPClient& sftp, Method method, const Arguments&... arguments) const
    {
        // The deadline goes last, so this fits only client methods that take it as their final
        // parameter.
        return await((sftp.*method)(arguments..., deadline));
    }

    [[noreturn]] void fail(const SFTPError& error) const
    {
        const QString& reason = error.description();
        // Callers decide by these kinds: notFound becomes an empty result in entryFrom(), and
        // permissionDenied matters to listCompletely(). What has no case of its own keeps only its
        // text.
        switch (error.kind()) {
        case SFTPError::Kind::timeout: throw OperationTimeout(label, seconds);
        case SFTPError::Kind::notFound: throw FileBackendError(label, reason, ErrorKind::notFound);
        case SFTPError::Kind::permissionDenied: throw FileBackendError(label, reason, ErrorKind::permissionDenied);
        case SFTPError::Kind::closed: throw FileBackendError(label, reason, ErrorKind::connectionLost);
        default: throw FileBackendError(label, reason);
        }
    }
};

Request about(const QByteArray& path, double seconds)
{
    return {RemotePath::displayName(path), seconds};
}

FileEntry entryOf(const QByteArray& name, const QByteArray& path, const SFTPAttributes& attributes)
{
    // A missing size becomes 0, but a missing mode stays empty, so that callers can tell it from a
    // mode of 0.
    return {.name = name,
            .path = path,
            .kind = FileEntry::kindOfMode(attributes.permissions.value_or(0)),
            .size = attributes.size.value_or(0),
            .modified = attributes.times ? std::optional(Date::fromUnix(attributes.times->modified)) : std::nullopt,
            .mode = attributes.permissions};
}

/// Access and modification at the date, as far as the protocol's field reaches.
SFTPAttributes timesAt(Date date)
{
    // Clamped before the cast, because converting a double outside the target's range is
    // undefined. A date before 1970 becomes 0, one too late becomes 4294967295.
    const auto time = quint32(std::clamp<double>(date.toUnix(), 0, std::numeric_limits<quint32>::max()));
    return {.times = {{time, time}}};
}

/// Any other name could lead a copy or a deletion out of its folder.
bool isChildName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

/// A server that keeps sending pages is not silent, however long the folder takes: the time limit of the pages runs
/// from the last one that came.
std::vector<FileEntry> readFolder(SFTPClient& sftp, const QByteArray& path, const Request& request)
{
    constexpr std::size_t mostPagesInFlight = 16;
    constexpr qsizetype mostMemory = 256 << 20;

    const QByteArray handle = request.call(sftp, &SFTPClient::opendir, path);
    // Runs on every way out, exceptions included. It takes a fresh deadline, since the one of
    // `request` may have passed during a long listing, and does not wait for the answer.
    const auto close = qScopeGuard([&] { sftp.close(handle, Request{request.label, request.seconds}.deadline); });
    // Shared with the page requests already sent, so that one store() below moves the limit for
    // all of them.
    const auto deadline = std::make_shared<std::atomic<SFTPClient::Deadline>>(request.deadline);
    std::vector<FileEntry> entries;
    std::deque<Pending<std::vector<SFTPName>>> pages;
    qsizetype memory = 0;
    // Two pages are asked for at first, three after the first answer, and 16 from the fourteenth
    // answer on.
    for (std::size_t received = 0;; ++received) {
        // The longer a listing turns out, the further ahead it is asked for.
        while (pages.size() < std::min(received + 2, mostPagesInFlight))
            pages.push_back(sftp.readdir(handle, deadline));
        const std::vector<SFTPName> page = request.await(pages.front());
        deadline->store(Request{request.label, request.seconds}.deadline);
        pages.pop_front();
        // An empty page marks the end of the folder. Requests still queued behind it are dropped
        // without waiting.
        if (page.empty())
            return entries;
        for (const auto& [name, attributes] : page) {
            // The name counts twice because an entry holds it alone and again in its path. Names
            // that are skipped below count too, so a server cannot keep the loop going endlessly
            // with them.
            memory += qsizetype(sizeof(FileEntry)) + path.size() + 2 * name.size();
            if (memory > mostMemory)
                throw FileBackendError(request.label, Tr::tr("zu viele Einträge"));
            if (isChildName(name))
                entries.push_back(entryOf(name, RemotePath::join(path, name), attributes));
        }
    }
}

// An open file on the server, for reading or writing depending on the flags it was opened with. It
// owns the handle and keeps the client alive through its shared pointer.
class SFTPHandle : public FileReader, public FileWriter {
public:
    SFTPHandle(std::shared_ptr<SFTPClient> sftp, QByteArray handle, double timeout)
        : m_sftp(std::move(sftp)),
          m_handle(std::move(handle)),
          m_timeout(timeout)
    {
    }

    ~SFTPHandle() override
    {
        // For a file given up without startClose(): the handle is released, but nobody learns
        // whether closing worked. A writer that must know has to close explicitly.
        if (m_isOpen)
            m_sftp->close(m_handle, {});
    }

    Pending<QByteArray> startRead(quint64 offset, qsizetype count) override
    {
        const Request request{m_reading, m_timeout};
        // May deliver less than `count`, as no request exceeds 32 KiB. StreamCopy asks for the
        // rest as a gap.
        const auto data = m_sftp->read(m_handle, offset, std::min(count, largestChunk), request.deadline);
        return {[request, data] { return request.await(data); }, data.isReady};
    }

    Pending<void> startWrite(const QByteArray& data, quint64 offset) override
    {
        const Request request{m_writing, m_timeout};
        std::vector<Pending<void>> parts;
        // 100 KiB go out as three parts of 32 KiB and one of 4 KiB, all under one deadline. Empty
        // data sends nothing and counts as ready at once.
        for (qsizetype start = 0; start < data.size(); start += largestChunk) {
            const QByteArrayView part(data.constData() + start, std::min(largestChunk, data.size() - start));
            parts.push_back(m_sftp->write(m_handle, offset + start, part, request.deadline));
        }
        return {[request, parts] { std::ranges::for_each(parts, [&](const auto& part) { request.await(part); }); },
                [parts] { return std::ranges::all_of(parts, [](const auto& part) { return part.isReady(); }); }};
    }

    // Sent ahead of the close, the time costs no round trip of its own.
    void setModified(Date date) override
    {
        // The answer is kept for startClose(), which copies it, so the date has to be set before
        // closing.
        m_dated = m_sftp->fsetstat(m_handle, timesAt(date), Request{"Zeit", m_timeout}.deadline);
    }

    Pending<void> startClose() override
    {
        // A second call sends nothing and gives a finished result. Clearing the flag before
        // sending also keeps the destructor from closing the handle again.
        if (!std::exchange(m_isOpen, false))
            return {[] {}};
        // With the default request timeout of 30 seconds, closing still gets only 15.
        const Request request{Tr::tr("Schließen"), std::min(closeTimeout, m_timeout)};
        const Pending<void> closing = m_sftp->close(m_handle, request.deadline);
        return {[request, closing, dated = m_dated] {
                    // A failed close is thrown, since the written data may then be incomplete;
                    // only a failure of the date is swallowed.
                    request.await(closing);
                    try {
                        dated.wait();
                    } catch (const SFTPError&) {
                        // The file is complete without its date.
                    }
                },
                closing.isReady};
    }

private:
    static constexpr qsizetype largestChunk = 32 << 10;

    const std::shared_ptr<SFTPClient> m_sftp;
    const QByteArray m_handle;
    const double m_timeout;
    const QString m_reading = Tr::tr("Lesen");
    const QString m_writing = Tr::tr("Schreiben");
    bool m_isOpen = true;
    // Finished from the start, so that closing a file without a date waits for nothing here.
    Pending<void> m_dated{[] {}};
};

} // namespace

// The parameters are taken by value because the coroutine can resume after the caller's own
// objects are gone.
QCoro::Task<std::shared_ptr<SFTPFileBackend>> SFTPFileBackend::open(Connected connected, QString displayName,
                                                                    QString identity, double seconds)
{
    auto opening = connected.openSFTP(seconds);
    const std::shared_ptr<SFTPClient> sftp = co_await opening;
    // Holds its own copy of the client, as `connected` ends with the coroutine while close() may
    // come much later.
    const std::function<void()> disconnect = [client = connected.client] { client->close(); };
    co_return std::make_shared<SFTPFileBackend>(sftp, displayName, identity, disconnect);
}

SFTPFileBackend::SFTPFileBackend(std::shared_ptr<SFTPClient> sftp, QString displayName, QString identity,
                                 std::function<void()> onClose)
    : m_sftp(std::move(sftp)),
      m_displayName(std::move(displayName)),
      m_identity(std::move(identity)),
      m_onClose(std::move(onClose))
{
}

QByteArray SFTPFileBackend::homeDirectory()
{
    // Servers resolve "." against the directory in which the session starts, usually the user's
    // home.
    return Request{Tr::tr("Home"), requestTimeout}.call(*m_sftp, &SFTPClient::realpath, ".");
}

std::vector<FileEntry> SFTPFileBackend::list(const QByteArray& path)
{
    std::vector<FileEntry> entries = readFolder(*m_sftp, path, about(path, requestTimeout));
    findLinksToDirectories(entries);
    return entries;
}

std::vector<FileEntry> SFTPFileBackend::listCompletely(const QByteArray& path)
{
    std::vector<FileEntry> entries = list(path);
    // Servers leave out what they cannot examine, so a folder that may be read but not entered looks empty.
    if (entries.empty()) {
        // Looking up "." inside the folder needs the right to enter it, so mode 0444 is refused
        // here. The error would be labelled ".", hence the new label. Other kinds of
        // FileBackendError leave the empty listing as it is.
        try {
            statTarget(RemotePath::join(path, "."));
        } catch (const FileBackendError& error) {
            if (error.kind() == ErrorKind::permissionDenied)
                throw error.about(RemotePath::displayName(path));
        }
    }
    return entries;
}

/// A link that cannot be followed, or not in time, counts as one to a file.
void SFTPFileBackend::findLinksToDirectories(std::span<FileEntry> entries)
{
    constexpr std::size_t mostInFlight = 64;
    // Made once, so the time limit covers all links together. After it has passed, links still
    // unanswered count as links to files.
    const Request request{"stat", requestTimeout};
    std::deque<std::pair<FileEntry*, Pending<SFTPAttributes>>> asked;
    const auto takeAnswer = [&] {
        const auto& [link, target] = asked.front();
        try {
            link->linksToDirectory =
                FileEntry::kindOfMode(target.wait().permissions.value_or(0)) == FileEntry::Kind::directory;
        } catch (const SFTPError&) {
            link->linksToDirectory = false;
        }
        asked.pop_front();
    };
    // The queue keeps pointers into `entries`, which must not be moved or resized before the last
    // answer is taken.
    for (FileEntry& entry : entries) {
        // stat follows the link, whereas lstat would describe the link itself.
        if (entry.kind == FileEntry::Kind::symlink)
            asked.emplace_back(&entry, m_sftp->stat(entry.path, request.deadline));
        if (asked.size() == mostInFlight)
            takeAnswer();
    }
    while (!asked.empty())
        takeAnswer();
}

std::optional<FileEntry> SFTPFileBackend::stat(const QByteArray& path)
{
    return startStat(path).wait();
}

Pending<std::optional<FileEntry>> SFTPFileBackend::startStat(const QByteArray& path)
{
    // The request is sent at once and only the waiting is put off. The result refers to this
    // backend, which must outlive it.
    const Pending<SFTPAttributes> look = m_sftp->lstat(path, Request{"stat", requestTimeout}.deadline);
    return {[this, path, look] { return entryFrom(path, look); }, look.isReady};
}

/// The entry that an lstat found.
std::optional<FileEntry> SFTPFileBackend::entryFrom(const QByteArray& path, const Pending<SFTPAttributes>& look)
{
    try {
        FileEntry entry = entryOf(RemotePath::name(path), path, Request{"stat", requestTimeout}.await(look));
        findLinksToDirectories({&entry, 1});
        return entry;
    } catch (const FileBackendError& error) {
        // Only a missing entry gives an empty result. Other failures are thrown, so that nobody
        // takes an unreadable path for a free one.
        if (error.kind() != ErrorKind::notFound)
            throw error.about(RemotePath::displayName(path));
        return std::nullopt;
    }
}

FileEntry SFTPFileBackend::statTarget(const QByteArray& path)
{
    // Kind, size and mode are those of the link's target, but name and path stay the ones asked
    // for.
    return entryOf(RemotePath::name(path), path, about(path, requestTimeout).call(*m_sftp, &SFTPClient::stat, path));
}

QByteArray SFTPFileBackend::realPath(const QByteArray& path)
{
    return about(path, requestTimeout).call(*m_sftp, &SFTPClient::realpath, path);
}

void SFTPFileBackend::makeDirectory(const QByteArray& path)
{
    about(path, requestTimeout).call(*m_sftp, &SFTPClient::mkdir, path);
}

void SFTPFileBackend::removeFile(const QByteArray& path)
{
    about(path, requestTimeout).call(*m_sftp, &SFTPClient::remove, path);
}

void SFTPFileBackend::removeDirectory(const QByteArray& path)
{
    about(path, requestTimeout).call(*m_sftp, &SFTPClient::rmdir, path);
}

void SFTPFileBackend::rename(const QByteArray& from, const QByteArray& to)
{
    about(from, requestTimeout).call(*m_sftp, &SFTPClient::rename, from, to);
}

bool SFTPFileBackend::renameOver(const QByteArray& from, const QByteArray& to)
{
    // False means that nothing was sent and the caller needs another way; a rename that was tried
    // and failed throws instead.
    if (!m_sftp->offersPosixRename())
        return false;
    about(from, requestTimeout).call(*m_sftp, &SFTPClient::posixRename, from, to);
    return true;
}

void SFTPFileBackend::setPermissions(const QByteArray& path, quint32 mode)
{
    // Drops the file type and keeps the special bits: 0100644 becomes 0644, while 04755 stays.
    about(path, requestTimeout).call(*m_sftp, &SFTPClient::setstat, path, SFTPAttributes{.permissions = mode & 07777});
}

void SFTPFileBackend::setModified(const QByteArray& path, Date date)
{
    try {
        about(path, requestTimeout).call(*m_sftp, &SFTPClient::setstat, path, timesAt(date));
    } catch (const Error&) {
        // The file is complete without its date.
    }
}

bool SFTPFileBackend::copyOwner(const QByteArray& from, const QByteArray& to)
{
    // True only if user and group were both taken over. Failing to read an owner throws, failing
    // to set one does not.
    const Request request = about(to, requestTimeout);
    const auto give = [&](SFTPAttributes::Owner owner) {
        try {
            request.call(*m_sftp, &SFTPClient::setstat, to, SFTPAttributes{.owner = owner});
            return true;
        } catch (const FileBackendError&) {
            return false;
        }
    };
    const auto wanted = request.call(*m_sftp, &SFTPClient::stat, from).owner;
    if (!wanted)
        return false;
    if (give(*wanted))
        return true;
    // Servers often let only root change the user, so the group is tried alone. Both travel as a
    // pair: with 1000:50 wanted and 1001:100 present, this sends 1001:50. The result stays false
    // because the user still differs.
    if (const auto present = request.call(*m_sftp, &SFTPClient::stat, to).owner)
        give({present->user, wanted->group});
    return false;
}

std::unique_ptr<FileReader> SFTPFileBackend::openForReading(const QByteArray& path)
{
    const QByteArray handle =
        about(path, requestTimeout).call(*m_sftp, &SFTPClient::open, path, SFTPOpenFlag::read, SFTPAttributes());
    return std::make_unique<SFTPHandle>(m_sftp, handle, requestTimeout);
}

std::unique_ptr<FileWriter> SFTPFileBackend::openForWriting(const QByteArray& path, quint32 mode, IfExists ifExists)
{
    // With neither flag an existing file keeps its content, and bytes beyond those written remain.
    const quint32 extra = ifExists == IfExists::truncate ? SFTPOpenFlag::truncate
                          : ifExists == IfExists::fail   ? SFTPOpenFlag::exclusive
                                                         : 0;
    // Special bits are left out at creation: 04755 asks for 0755.
    const SFTPAttributes attributes{.permissions = mode & 0777};
    const QByteArray handle =
        about(path, requestTimeout)
            .call(*m_sftp, &SFTPClient::open, path, SFTPOpenFlag::write | SFTPOpenFlag::create | extra, attributes);
    return std::make_unique<SFTPHandle>(m_sftp, handle, requestTimeout);
}

// Sent together, the look and the creation cost one round trip. Whatever the creation answers, the look alone says
// whether the name is taken: some servers ignore the flag for exclusive creation.
FileBackend::Creation SFTPFileBackend::startCreating(const QByteArray& path, const QByteArray& draft, quint32 mode)
{
    const Request creating = about(draft, requestTimeout);
    const Pending<std::optional<FileEntry>> look = startStat(path);
    const Pending<QByteArray> creation =
        m_sftp->open(draft, SFTPOpenFlag::write | SFTPOpenFlag::create | SFTPOpenFlag::exclusive,
                     SFTPAttributes{.permissions = mode & 0777}, creating.deadline);
    const auto existing = [this, draft, look, creation, creating] {
        try {
            return look.wait();
        } catch (const Error&) {
            // Nobody would write or remove the draft that the creation may have made.
            try {
                // If the creation failed, await() throws and removeFile() is not reached, so a
                // file that was already there under the draft's name is not deleted.
                SFTPHandle(m_sftp, creating.await(creation), creating.seconds).close();
                removeFile(draft);
            } catch (const Error&) {
                // The failed look is what to report.
            }
            // The inner handler has ended by now, so this rethrows the error of the look.
            throw;
        }
    };
    const auto writer = [sftp = m_sftp, creation, creating]() -> std::unique_ptr<FileWriter> {
        // Only for use after a successful look: when `existing` throws, it has already closed this
        // handle and removed the draft.
        return std::make_unique<SFTPHandle>(sftp, creating.await(creation), creating.seconds);
    };
    return {{existing, look.isReady}, {writer, creation.isReady}};
}

void SFTPFileBackend::close()
{
    // SFTP ends before the callback, which closes the connection that carries it.
    m_sftp->end();
    m_onClose();
}

} // namespace qm
