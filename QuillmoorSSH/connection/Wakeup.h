#pragma once

#include "QuillmoorPlatform/base/UniqueFd.h"

namespace qm {

/// Wakes a thread that sleeps in poll(): the descriptor is readable from signal() until reset().
class Wakeup {
public:
    /// Throws ConnectFailure when the process has no descriptor left.
    Wakeup();

    int fd() const { return m_fd.get(); }
    void signal() const;
    void reset() const;

private:
    UniqueFd m_fd;
};

} // namespace qm
