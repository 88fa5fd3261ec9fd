#pragma once

namespace qm {

/// Caps the number of heaps that the C library keeps for threads. Each connection, terminal reader and transfer has a
/// thread of its own; while other threads are busy, glibc gives a new thread a heap of its own, up to eight for each
/// core, and every heap keeps pages that a thread has left behind: over a day of tabs opened and closed the process
/// held several times what it uses. Threads that share a few heaps hardly wait for each other, as each keeps a cache
/// of small blocks. Call it before the first threads start: heaps that exist stay. A limit that the user set stays.
void limitHeaps();

} // namespace qm
