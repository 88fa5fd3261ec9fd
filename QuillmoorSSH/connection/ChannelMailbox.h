#pragma once

#include "QuillmoorSSH/connection/SSHChannel.h"
#include "QuillmoorSSH/connection/Wakeup.h"

#include <QByteArrayList>

#include <mutex>
#include <optional>

namespace qm {

/// Carries what the holder of a channel wants to the connection's thread.
class ChannelMailbox {
public:
    struct Wishes {
        QByteArrayList input;
        std::optional<TerminalSize> size;
        bool congested = false;
        bool close = false;
    };

    explicit ChannelMailbox(std::shared_ptr<const Wakeup> wakeup) : m_wakeup(std::move(wakeup)) {}

    /// Lets `change` edit the wishes, and wakes the connection's thread for them.
    template <typename Change>
    void post(Change&& change)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_wakeup)
            return;
        change(m_wishes);
        if (!std::exchange(m_announced, true))
            m_wakeup->signal();
    }

    /// Input and size are handed over once; the two switches stay.
    Wishes collect()
    {
        const std::lock_guard lock(m_mutex);
        m_announced = false;
        return std::exchange(m_wishes, {.congested = m_wishes.congested, .close = m_wishes.close});
    }

    /// From now on whatever is posted is dropped.
    void seal()
    {
        const std::lock_guard lock(m_mutex);
        m_wakeup.reset();
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<const Wakeup> m_wakeup;
    Wishes m_wishes;
    bool m_announced = false;
};

} // namespace qm
