/*
 * Sends requests on to another backend by way of watch(), which refuses them once m_isLost is set
 * and passes failures to noteFailure(). Opened files are wrapped in a WatchedHandle, so their
 * reads, writes and closes obey the same flag as the backend's own requests. A pending result is
 * guarded twice, when it is started and when it is waited for. Setting a date is the exception:
 * after a loss it is dropped without an error.
 */
#include "QuillmoorSSH/files/WatchedBackend.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"

namespace qm {

namespace {

// Guards both halves of a request, as either the start or the wait may be what finds the
// connection lost. A result started before a loss is refused when it is waited for afterwards. The
// new wait refers to the backend, so it must not be called once that is gone.
template <typename T>
Pending<T> watched(WatchedBackend& backend, const std::function<Pending<T>()>& start)
{
    Pending<T> pending = backend.watch(start);
    pending.wait = [&backend, wait = std::move(pending.wait)] { return backend.watch(wait); };
    return pending;
}

// Serves both directions, with the pointer for the other one left null: a handle for reading takes
// only startRead(), one for writing only the other calls.
class WatchedHandle : public FileReader, public FileWriter {
public:
    WatchedHandle(WatchedBackend& backend, std::unique_ptr<FileReader> reader, std::unique_ptr<FileWriter> writer)
        : m_backend(backend),
          m_reader(std::move(reader)),
          m_writer(std::move(writer))
    {
    }

    Pending<QByteArray> startRead(quint64 offset, qsizetype count) override
    {
        return watched<QByteArray>(m_backend, [&] { return m_reader->startRead(offset, count); });
    }

    Pending<void> startWrite(const QByteArray& data, quint64 offset) override
    {
        return watched<void>(m_backend, [&] { return m_writer->startWrite(data, offset); });
    }

    void setModified(Date date) override
    {
        // Goes around watch(), so a lost connection makes this a silent no-op instead of an
        // exception.
        if (!m_backend.isLost())
            m_writer->setModified(date);
    }

    Pending<void> startClose() override
    {
        return watched<void>(m_backend, [&] { return m_writer->startClose(); });
    }

private:
    // The backend outlives its handles: a transfer holds both and drops the handles first.
    WatchedBackend& m_backend;
    const std::unique_ptr<FileReader> m_reader;
    const std::unique_ptr<FileWriter> m_writer;
};

} // namespace

WatchedBackend::WatchedBackend(std::shared_ptr<FileBackend> backend) : m_backend(std::move(backend)) {}

QString WatchedBackend::loss() const
{
    const std::lock_guard lock(m_mutex);
    return m_loss;
}

void WatchedBackend::refuseIfLost() const
{
    // watch() calls this outside its try block, so the refusal itself never reaches noteFailure()
    // and cannot pass for the first failure.
    if (m_isLost)
        throw FileBackendError(Tr::tr("Verbindung"), Tr::tr("nach der ersten Störung nicht mehr benutzt"),
                               FileBackendError::Kind::connectionLost);
}

void WatchedBackend::noteFailure(const std::exception& error)
{
    // Other errors, such as a missing permission, concern one request and leave the backend in
    // use.
    if (!isConnectionLoss(error))
        return;
    // The flag is set and the text stored under one lock, so whoever sees isLost() and then calls
    // loss() waits for the text. Of several threads that fail together, only the one whose
    // exchange() gives false stores its text.
    const std::lock_guard lock(m_mutex);
    if (!m_isLost.exchange(true))
        m_loss = describe(error);
}

QByteArray WatchedBackend::homeDirectory()
{
    return watch([&] { return m_backend->homeDirectory(); });
}

std::vector<FileEntry> WatchedBackend::list(const QByteArray& path)
{
    return watch([&] { return m_backend->list(path); });
}

std::vector<FileEntry> WatchedBackend::listCompletely(const QByteArray& path)
{
    return watch([&] { return m_backend->listCompletely(path); });
}

std::optional<FileEntry> WatchedBackend::stat(const QByteArray& path)
{
    return watch([&] { return m_backend->stat(path); });
}

FileEntry WatchedBackend::statTarget(const QByteArray& path)
{
    return watch([&] { return m_backend->statTarget(path); });
}

QByteArray WatchedBackend::realPath(const QByteArray& path)
{
    return watch([&] { return m_backend->realPath(path); });
}

void WatchedBackend::makeDirectory(const QByteArray& path)
{
    watch([&] { m_backend->makeDirectory(path); });
}

void WatchedBackend::removeFile(const QByteArray& path)
{
    watch([&] { m_backend->removeFile(path); });
}

void WatchedBackend::removeDirectory(const QByteArray& path)
{
    watch([&] { m_backend->removeDirectory(path); });
}

void WatchedBackend::rename(const QByteArray& from, const QByteArray& to)
{
    watch([&] { m_backend->rename(from, to); });
}

bool WatchedBackend::renameOver(const QByteArray& from, const QByteArray& to)
{
    return watch([&] { return m_backend->renameOver(from, to); });
}

void WatchedBackend::setPermissions(const QByteArray& path, quint32 mode)
{
    watch([&] { m_backend->setPermissions(path, mode); });
}

void WatchedBackend::setModified(const QByteArray& path, Date date)
{
    if (!m_isLost)
        m_backend->setModified(path, date);
}

bool WatchedBackend::copyOwner(const QByteArray& from, const QByteArray& to)
{
    return watch([&] { return m_backend->copyOwner(from, to); });
}

std::unique_ptr<FileReader> WatchedBackend::openForReading(const QByteArray& path)
{
    std::unique_ptr<FileReader> reader = watch([&] { return m_backend->openForReading(path); });
    return std::make_unique<WatchedHandle>(*this, std::move(reader), nullptr);
}

std::unique_ptr<FileWriter> WatchedBackend::openForWriting(const QByteArray& path, quint32 mode, IfExists ifExists)
{
    std::unique_ptr<FileWriter> writer = watch([&] { return m_backend->openForWriting(path, mode, ifExists); });
    return std::make_unique<WatchedHandle>(*this, nullptr, std::move(writer));
}

Pending<std::optional<FileEntry>> WatchedBackend::startStat(const QByteArray& path)
{
    return watched<std::optional<FileEntry>>(*this, [&] { return m_backend->startStat(path); });
}

FileBackend::Creation WatchedBackend::startCreating(const QByteArray& path, const QByteArray& draft, quint32 mode)
{
    Creation creation = watch([&] { return m_backend->startCreating(path, draft, mode); });
    // Each wait is wrapped by itself, so a loss found while waiting for the entry makes the wait
    // for the writer fail at once.
    creation.existing.wait = [this, wait = std::move(creation.existing.wait)] { return watch(wait); };
    creation.writer.wait = [this, wait = std::move(creation.writer.wait)]() -> std::unique_ptr<FileWriter> {
        // The writer exists only after this wait, so it is wrapped here to have its later writes
        // watched too.
        return std::make_unique<WatchedHandle>(*this, nullptr, watch(wait));
    };
    return creation;
}

} // namespace qm
