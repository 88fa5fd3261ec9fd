#pragma once

#include <chrono>

namespace qm {

/// The time since the computer started, including the time it slept.
std::chrono::nanoseconds sinceBoot();

} // namespace qm
