#pragma once

#include "QuillmoorPlatform/base/OutputPacer.h"
#include "QuillmoorSSH/highlight/TerminalHighlighter.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qm {

/// Runs a terminal's highlighter on a thread of its own during a flood of output, so that the emulator works on one
/// slice while the next is being coloured. What comes in a quiet moment, such as the echo of a key, is coloured at
/// once and shown without delay. Whatever the path, the output is shown in the order in which it came.
///
/// It belongs to the thread that made it, which must run an event loop: slices coloured on the worker are shown in
/// that thread's turns of its OutputPacer.
class HighlightWorker {
public:
    using Show = std::function<void(const QByteArray& shown)>;

    /// `show` gets the coloured output on the owner's thread, never after the worker is destroyed.
    explicit HighlightWorker(Show show);
    /// Drops what has not been shown yet.
    ~HighlightWorker();
    Q_DISABLE_COPY_MOVE(HighlightWorker)

    /// Colours the chunk and shows it, at once or in a later turn. While the worker is far behind, it waits for it,
    /// which in turn holds up whoever writes the output.
    void process(const QByteArray& chunk);
    /// Shows everything that came before, before the terminal gets anything that does not pass the highlighter.
    void flush();
    /// A hidden terminal's output is shown in the pacer's background share.
    void setInBackground(bool inBackground);

    void setEnabled(bool enabled);
    void setRules(TerminalHighlighter::Rules rules);
    void restart(bool tmuxSession);

private:
    struct Shared;

    void run();

    const std::shared_ptr<Shared> m_shared;
    OutputPacer& m_pacer;
    std::thread m_thread;
};

} // namespace qm
