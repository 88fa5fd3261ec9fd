#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace qm {

/// When the app lock engages: after a stay in the background of at least the timeout. It only keeps the rule; the
/// caller passes every instant and whether the lock is switched on.
///
/// Instants come from a clock that keeps counting while the computer sleeps, so sleep counts as background time. The
/// generation counts the entries into the background: an unlock that was asked for before the latest one is refused.
struct AppLockPolicy {
    using Instant = std::chrono::nanoseconds;
    using Duration = std::chrono::nanoseconds;

    Duration timeout;
    bool isLocked = false;
    std::int64_t generation = 0;
    std::optional<Instant> backgroundedAt;

    AppLockPolicy(Duration timeout, bool isLocked) : timeout(timeout), isLocked(isLocked) {}

    /// The earliest entry of a stay in the background counts; the generation grows with each.
    void enterBackground(Instant now);
    /// Locks once the stay has lasted the timeout. Never unlocks.
    void checkTimeout(Instant now, bool enabled);
    /// The same check, then the stay ends.
    void resume(Instant now, bool enabled);
    /// Unlocks when no entry into the background happened since `requestedIn` was taken.
    bool unlockIfCurrent(std::int64_t requestedIn);
};

} // namespace qm
