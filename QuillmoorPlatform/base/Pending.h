#pragma once

#include <functional>

namespace qm {

/// A request that is under way, so that one thread can keep several in flight. Dropping it drops its answer.
template <typename T>
struct Pending {
    /// Blocks until the answer is there, and gives it or throws its error. To be called once.
    std::function<T()> wait;
    /// Whether wait() would return without waiting for a server.
    std::function<bool()> isReady = [] { return true; };
};

} // namespace qm
