#include "QuillmoorTerminal/pty/PtyReader.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <array>
#include <cerrno>

namespace qm {
namespace {

/// Little enough to be shown within a frame, so that keys and painting get their turn.
constexpr qsizetype bufferLimit = 128 << 10;

using Block = std::array<char, 16 << 10>;

} // namespace

PtyReader::PtyReader(int fd, std::function<void()> onOutput)
    : m_fd(fd),
      m_onOutput(std::move(onOutput)),
      m_stopEvent(eventfd(0, EFD_CLOEXEC)),
      m_thread([this] { run(); })
{
}

PtyReader::~PtyReader()
{
    stop();
}

QByteArray PtyReader::take()
{
    const std::lock_guard lock(m_mutex);
    m_hasRoom.notify_one();
    return std::exchange(m_buffer, {});
}

QByteArray PtyReader::finish()
{
    stop();
    QByteArray rest = take();
    Block block;
    // Bounded, because a job left in the background may write for ever.
    while (rest.size() < 4 * bufferLimit) {
        const ssize_t count = read(m_fd, block.data(), block.size());
        if (count <= 0)
            break;
        rest.append(block.data(), count);
    }
    return rest;
}

void PtyReader::run()
{
    Block block;
    std::array<pollfd, 2> events{{{m_fd, POLLIN, 0}, {m_stopEvent.get(), POLLIN, 0}}};
    while (!events[1].revents) {
        const ssize_t count = read(m_fd, block.data(), block.size());
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            poll(events.data(), events.size(), -1);
        else if (count <= 0 || !append({block.data(), count}))
            return;
    }
}

/// Waits until there is room for more; false when the reader is to stop.
bool PtyReader::append(QByteArrayView bytes)
{
    std::unique_lock lock(m_mutex);
    if (m_buffer.isEmpty())
        m_onOutput();
    m_buffer.append(bytes);
    m_hasRoom.wait(lock, [this] { return m_stopping || m_buffer.size() < bufferLimit; });
    return !m_stopping;
}

void PtyReader::stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_hasRoom.notify_one();
    eventfd_write(m_stopEvent.get(), 1);
    m_thread.join();
}

} // namespace qm
