#pragma once

namespace qm {

/// Marks the calling thread as one that works through a backlog for the main thread, such as a flood of output to
/// colour. Waking it then never takes the processor from the thread that wakes it: on a busy machine the main thread
/// lost its turn to each such thread that it woke, and then waited behind all the others for the next one. The
/// thread keeps its fair share of the processors.
void markAsBatchThread();

} // namespace qm
