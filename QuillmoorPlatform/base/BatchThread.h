#pragma once

namespace qm {

/// The scheduling policy of a thread that works through a backlog for the main thread, such as a tab's flood of
/// output. While nobody sees the tab, it is a batch thread: waking it then never takes the processor from the thread
/// that wakes it, since on a busy machine the main thread lost its turn to each hidden tab's thread that it woke, and
/// then waited behind all the others for the next one. While the tab is seen, its output is what the user waits for,
/// and the thread keeps the normal policy. Either way it keeps its fair share of the processors.
///
/// It belongs to the thread whose policy it sets.
class BatchThread {
public:
    /// Makes the calling thread a batch thread or a normal one, when that differs from the last call.
    void follow(bool isBatch);

private:
    bool m_isBatch = false;
};

} // namespace qm
