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
/// that thread's turns of its OutputPacer. That thread never waits for the worker while output flows: the two share
/// a lock only to hand over queues.
class HighlightWorker {
public:
    using Show = std::function<void(const QByteArray& shown)>;
    using Colour = std::function<QByteArray(TerminalHighlighter& highlighter, const QByteArray& chunk)>;

    /// `show` gets the coloured output on the owner's thread, never after the worker is destroyed. `caughtUp` comes
    /// there too, after the output shown, once a worker that was far behind has caught up. `colour` stands between
    /// the highlighter and each chunk; without one the highlighter colours alone.
    explicit HighlightWorker(Show show, std::function<void()> caughtUp = {}, Colour colour = {});
    /// Drops what has not been shown yet.
    ~HighlightWorker();
    Q_DISABLE_COPY_MOVE(HighlightWorker)

    /// Colours the chunk and shows it, at once or in a later turn. False while the worker is far behind: whoever
    /// writes the output should then be held up until `caughtUp`.
    bool process(const QByteArray& chunk);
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
