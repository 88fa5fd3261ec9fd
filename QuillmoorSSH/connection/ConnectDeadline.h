#pragma once

#include "QuillmoorSSH/connection/Wakeup.h"

#include <QDeadlineTimer>

#include <poll.h>

#include <functional>
#include <future>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

/// The time limit and the cancellation of a connect. All its waiting goes through here, and throws ConnectFailure as
/// soon as either strikes.
class ConnectDeadline {
public:
    ConnectDeadline(QDeadlineTimer limit, const std::stop_token& cancellation);

    /// Sleeps until one of the descriptors is ready, and gives its index; -1 when `patience` ends first.
    int wait(std::vector<pollfd> descriptors, QDeadlineTimer patience = QDeadlineTimer::Forever) const;

    /// Waits for work that cannot be interrupted. It runs on a thread of its own and is left behind if need be, so it
    /// has to own all that it uses.
    template <typename Work>
    auto run(Work work) const
    {
        const auto done = std::make_shared<Wakeup>();
        std::packaged_task<std::invoke_result_t<Work&>()> task(std::move(work));
        auto result = task.get_future();
        std::thread([done, task = std::move(task)]() mutable {
            task();
            done->signal();
        }).detach();
        wait({{done->fd(), POLLIN}});
        return result.get();
    }

private:
    QDeadlineTimer m_limit;
    Wakeup m_cancelled;
    std::stop_callback<std::function<void()>> m_onCancel;
};

} // namespace qm
