#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qm {

/// Collects a pseudo-terminal's output on a thread of its own, since the kernel hands it out only 4 KiB at a time. It
/// stops reading while its buffer is full, which in turn holds up the program that writes.
class PtyReader {
public:
    /// The descriptor must not block. `onOutput` runs on the reader's thread whenever the buffer ceases to be empty.
    PtyReader(int fd, std::function<void()> onOutput);
    ~PtyReader();

    /// Empties the buffer.
    QByteArray take();
    /// Ends the thread and gives the buffer together with what the kernel still holds.
    QByteArray finish();

private:
    void run();
    bool append(QByteArrayView bytes);
    void stop();

    const int m_fd;
    const std::function<void()> m_onOutput;
    const UniqueFd m_stopEvent;
    std::mutex m_mutex;
    std::condition_variable m_hasRoom;
    QByteArray m_buffer;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace qm
