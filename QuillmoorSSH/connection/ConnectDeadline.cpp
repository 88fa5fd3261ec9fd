#include "QuillmoorSSH/connection/ConnectDeadline.h"

#include "QuillmoorSSH/connection/ConnectErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace qm {

ConnectDeadline::ConnectDeadline(QDeadlineTimer limit, const std::stop_token& cancellation)
    : m_limit(limit),
      m_onCancel(cancellation, [this] { m_cancelled.signal(); })
{
}

int ConnectDeadline::wait(std::vector<pollfd> descriptors, QDeadlineTimer patience) const
{
    descriptors.push_back({m_cancelled.fd(), POLLIN});
    while (true) {
        const auto milliseconds = std::min<qint64>(std::min(m_limit, patience).remainingTime(), INT_MAX);
        if (poll(descriptors.data(), descriptors.size(), int(milliseconds)) < 0 && errno != EINTR)
            throw ConnectFailure::fromSystem(errno);
        if (descriptors.back().revents)
            throw ConnectFailure::cancelled();
        if (m_limit.hasExpired())
            throw ConnectFailure::timeout();
        if (const auto ready = std::ranges::find_if(descriptors, &pollfd::revents); ready != descriptors.end())
            return int(ready - descriptors.begin());
        if (patience.hasExpired())
            return -1;
    }
}

} // namespace qm
