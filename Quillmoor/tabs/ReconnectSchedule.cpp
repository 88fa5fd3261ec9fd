/*
 * Hands out the fixed waits one by one until the series is used up.
 */
#include "Quillmoor/tabs/ReconnectSchedule.h"

namespace qm {

std::optional<std::chrono::seconds> ReconnectSchedule::next()
{
    if (m_used == limit())
        return std::nullopt;
    return delays[m_used++];
}

} // namespace qm
