#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

#include <chrono>
#include <thread>

namespace qm::bench {

/// Passes connections on to a port of this machine as if that were far away. It serves one at a time, and limits
/// nothing but how soon bytes arrive.
class DelayingRelay {
public:
    DelayingRelay(int targetPort, std::chrono::milliseconds roundTrip);
    /// Waits for the current connection to end.
    ~DelayingRelay();

    int port() const { return m_port; }

private:
    UniqueFd m_listener;
    int m_port;
    std::jthread m_thread;
};

} // namespace qm::bench
