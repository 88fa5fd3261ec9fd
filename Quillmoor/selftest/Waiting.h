#pragma once

#include "QuillmoorPlatform/base/Async.h"

#include <functional>

namespace qm::selftest {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

/// How long to wait for something that should come at once. Only a failing run pays for it.
inline constexpr Duration patience = 30s;

/// A lambda that may be written inside a co_await expression. g++ 12 destroys the captures of such a lambda twice, so
/// one that captures a text or a list by value does not compile here: write `[&]`.
template <typename Function, typename Result>
concept Probe = std::is_trivially_copyable_v<Function> && std::is_invocable_r_v<Result, const Function&>;

namespace detail {
QCoro::Task<bool> poll(std::function<bool()> condition, Duration limit);
}

/// Tests the condition every 100 ms, and a last time after the limit; true as soon as it holds.
QCoro::Task<bool> waitUntil(const Probe<bool> auto& condition, Duration limit = patience)
{
    return detail::poll(condition, limit);
}

} // namespace qm::selftest
