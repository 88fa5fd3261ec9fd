#pragma once

#include <array>
#include <chrono>
#include <optional>

namespace qm {

/// When a lost connection is tried again: after 2, 5, 10, 20 and 30 seconds, and then no more. A series runs from the
/// first loss until the connection is back or given up, and the next loss begins a new one.
class ReconnectSchedule {
public:
    static constexpr std::array delays{std::chrono::seconds(2), std::chrono::seconds(5), std::chrono::seconds(10),
                                       std::chrono::seconds(20), std::chrono::seconds(30)};

    /// How many tries a series has.
    static constexpr int limit() { return int(delays.size()); }

    /// The wait before the next try, which counts as used from now on; nothing once all are used.
    std::optional<std::chrono::seconds> next();
    /// The tries used in the running series.
    int used() const { return m_used; }
    /// True from a loss until the series ends.
    bool running() const { return m_used > 0; }
    /// Ends the series: the connection is back, or has been given up.
    void reset() { m_used = 0; }

private:
    int m_used = 0;
};

} // namespace qm
