#include "QuillmoorTerminal/pty/PtyReader.h"

#include "QuillmoorPlatform/base/BatchThread.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <array>
#include <cerrno>

namespace qm {
namespace {

using namespace std::chrono_literals;

/// Little enough to be shown within a frame, so that keys and painting get their turn.
constexpr qsizetype bufferLimit = 128 << 10;
/// Output that follows an announcement this closely waits for more, up to this much, which nobody can see.
constexpr auto gatherTime = 1ms;
constexpr qsizetype gatherLimit = 16 << 10;

using Block = std::array<char, 16 << 10>;

} // namespace

PtyReader::PtyReader(int fd, std::function<void()> onOutput, std::shared_ptr<const std::atomic<bool>> inBackground)
    : m_fd(fd),
      m_onOutput(std::move(onOutput)),
      m_inBackground(std::move(inBackground)),
      m_stopEvent(eventfd(0, EFD_CLOEXEC)),
      m_thread([this] { run(); })
{
}

PtyReader::~PtyReader()
{
    stop();
}

// The reader's copies are made before it takes the lock, and these are joined after it is let go: the consumer
// takes the lock for every delivery.
QByteArray PtyReader::take()
{
    QByteArrayList blocks;
    {
        const std::lock_guard lock(m_mutex);
        m_isAnnounced = false;
        blocks.swap(m_blocks);
        m_size = 0;
    }
    m_hasRoom.notify_one();
    return blocks.size() == 1 ? blocks.first() : blocks.join();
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
    BatchThread policy;
    Block block;
    std::array<pollfd, 2> events{{{m_fd, POLLIN, 0}, {m_stopEvent.get(), POLLIN, 0}}};
    while (!events[1].revents) {
        policy.follow(*m_inBackground);
        const ssize_t count = read(m_fd, block.data(), block.size());
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            const std::optional<std::chrono::nanoseconds> wait = announceWhenDue();
            const auto seconds = std::chrono::floor<std::chrono::seconds>(wait.value_or(0ns));
            const timespec timeout{seconds.count(), (wait.value_or(0ns) - seconds).count()};
            ppoll(events.data(), events.size(), wait ? &timeout : nullptr, nullptr);
        } else if (count <= 0) {
            // The program may live on without its terminal, and what was gathered would wait for its end.
            const std::lock_guard lock(m_mutex);
            if (!m_isAnnounced && !m_blocks.isEmpty())
                announce();
            return;
        } else if (!append({block.data(), count})) {
            return;
        }
    }
}

/// Waits until there is room for more; false when the reader is to stop.
bool PtyReader::append(QByteArrayView bytes)
{
    QByteArray block = bytes.toByteArray();
    std::unique_lock lock(m_mutex);
    m_size += block.size();
    m_blocks.append(std::move(block));
    const bool isSoonAfter =
        m_sinceAnnounced.isValid() && std::chrono::nanoseconds(m_sinceAnnounced.nsecsElapsed()) < gatherTime;
    if (!m_isAnnounced && (!isSoonAfter || m_size >= gatherLimit))
        announce();
    m_hasRoom.wait(lock, [this] { return m_stopping || m_size < bufferLimit; });
    return !m_stopping;
}

std::optional<std::chrono::nanoseconds> PtyReader::announceWhenDue()
{
    const std::lock_guard lock(m_mutex);
    if (m_isAnnounced || m_blocks.isEmpty())
        return std::nullopt;
    const auto wait = gatherTime - std::chrono::nanoseconds(m_sinceAnnounced.nsecsElapsed());
    if (wait > 0ns)
        return wait;
    announce();
    return std::nullopt;
}

/// Called with the lock held.
void PtyReader::announce()
{
    m_isAnnounced = true;
    m_sinceAnnounced.start();
    m_onOutput();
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
