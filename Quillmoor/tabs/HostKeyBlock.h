#pragma once

namespace qm {

/// Why a host is not connected to: the server shows another key than the stored one, or the stored keys (from
/// several devices) contradict each other.
enum class HostKeyBlock { changed, conflict };

} // namespace qm
