#pragma once

#include "QuillmoorPlatform/base/Promise.h"

#include <chrono>
#include <thread>
#include <type_traits>

// g++ 12 destroys temporaries inside a co_await expression twice. Start the task in a statement of its own:
//
//     auto reading = inBackground([path] { return readRegularFile(path); });
//     const QByteArray bytes = co_await reading;

namespace qm {

/// Runs blocking work on a thread of its own. The task gives its result, or throws its error, on the calling thread.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work&>> inBackground(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    const Promise<Result> promise;
    auto result = promise.result();
    // Not a pool: work that waits for a keyring prompt must hold up neither other work nor the end of the program.
    std::thread([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                promise.resolve();
            } else {
                promise.resolve(work());
            }
        } catch (...) {
            promise.reject(std::current_exception());
        }
    }).detach();
    return result;
}

/// Ends after the given time; with zero, on the next turn of the event loop.
QCoro::Task<> delay(std::chrono::milliseconds duration);

} // namespace qm
