#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QByteArrayList>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

/// Collects a pseudo-terminal's output on a thread of its own, since the kernel hands it out only 4 KiB at a time. It
/// stops reading while its buffer is full, which in turn holds up the program that writes.
///
/// The kernel passes a flood on a line or two at a time, and waking the consumer for each would cost it more than the
/// lines do. So output that follows soon after the last call is gathered for a moment; what ends a quiet spell, such as
/// the echo of a key, is announced at once.
class PtyReader {
public:
    /// The descriptor must not block. `onOutput` runs on the reader's thread when the buffer holds output that it has
    /// not yet announced, and not again until take() has emptied it. While `inBackground` is set, nobody sees the
    /// output, and the reader's thread is a batch thread.
    PtyReader(int fd, std::function<void()> onOutput, std::shared_ptr<const std::atomic<bool>> inBackground);
    ~PtyReader();

    /// Empties the buffer.
    QByteArray take();
    /// Ends the thread and gives the buffer together with what the kernel still holds.
    QByteArray finish();

private:
    void run();
    bool append(QByteArrayView bytes);
    /// Announces what has waited long enough, or says how long it may still wait; none when nothing waits.
    std::optional<std::chrono::nanoseconds> announceWhenDue();
    void announce();
    void stop();

    const int m_fd;
    const std::function<void()> m_onOutput;
    const std::shared_ptr<const std::atomic<bool>> m_inBackground;
    const UniqueFd m_stopEvent;
    std::mutex m_mutex;
    std::condition_variable m_hasRoom;
    QByteArrayList m_blocks;
    qsizetype m_size = 0;
    bool m_isAnnounced = false;
    QElapsedTimer m_sinceAnnounced;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace qm
