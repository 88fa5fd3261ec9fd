#include "QuillmoorSSH/lock/AppLockPolicy.h"

namespace qm {

void AppLockPolicy::enterBackground(Instant now)
{
    ++generation;
    if (!backgroundedAt)
        backgroundedAt = now;
}

void AppLockPolicy::checkTimeout(Instant now, bool enabled)
{
    if (enabled && backgroundedAt && now - *backgroundedAt >= timeout)
        isLocked = true;
}

void AppLockPolicy::resume(Instant now, bool enabled)
{
    checkTimeout(now, enabled);
    backgroundedAt.reset();
}

bool AppLockPolicy::unlockIfCurrent(std::int64_t requestedIn)
{
    if (requestedIn != generation)
        return false;
    isLocked = false;
    return true;
}

} // namespace qm
