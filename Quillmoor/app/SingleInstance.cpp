#include "Quillmoor/app/SingleInstance.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace qm {

namespace {

/// Opening a pipe like this succeeds only while somebody reads it.
bool knock(const QByteArray& pipePath)
{
    const UniqueFd pipe(::open(pipePath, O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return pipe && ::write(pipe.get(), "!", 1) == 1;
}

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& folder)
{
    // A named pipe and not a socket, whose path could be no longer than 107 bytes.
    const QByteArray pipePath = QFile::encodeName(folder + "/instance.pipe");
    UniqueFd lock(::open(QFile::encodeName(folder + "/instance.lock"), O_RDWR | O_CREAT | O_CLOEXEC, 0600));

    // A holder that does not listen is just starting or just ending.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A file system without locks is no reason not to start.
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(lock), pipePath));
        if (knock(pipePath))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

SingleInstance::SingleInstance(UniqueFd lock, const QByteArray& pipePath) : m_lock(std::move(lock))
{
    ::unlink(pipePath);
    // Open for writing as well, so that the pipe does not read as ended once a caller has left.
    if (::mkfifo(pipePath, 0600) == 0)
        m_pipe.reset(::open(pipePath, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!m_pipe)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        if (char knocks[64]; ::read(m_pipe.get(), knocks, sizeof knocks) > 0)
            emit activationRequested();
    });
}

SingleInstance::~SingleInstance() = default;

} // namespace qm
