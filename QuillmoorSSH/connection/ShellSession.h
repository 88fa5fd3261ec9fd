#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorSSH/connection/SSHClient.h"

#include <functional>
#include <memory>
#include <optional>

namespace qm {

/// The interactive remote shell of one terminal tab. It belongs to the thread that made it, and calls back from that
/// thread's event loop; a callback may close or destroy it.
///
/// Output comes in small slices, which the thread's OutputPacer spreads over the turns of its event loop, so keys and
/// painting get their turn during a flood. The server may only send as fast as the callback returns: at most about
/// 1.5 MB are ever under way.
class ShellSession {
public:
    using OutputHandler = std::function<void(const QByteArray& bytes)>;
    /// No error: the server ended the shell, with whatever exit status. An error: the end was unexpected, because the
    /// connection dropped, the client was closed from outside or the server refused the shell.
    using CloseHandler = std::function<void(const std::optional<Error>& error)>;

    explicit ShellSession(std::shared_ptr<SSHClient> client);
    /// Closes it.
    ~ShellSession();
    Q_DISABLE_COPY_MOVE(ShellSession)

    /// Opens an xterm-256color terminal with a shell and types the start line. The end is reported once, after the
    /// last output.
    void start(int columns, int rows, const std::optional<QString>& startLine, OutputHandler onOutput,
               CloseHandler onClose);

    /// Sends input, in order; it waits until the terminal exists.
    void write(const QByteArray& bytes);
    void resize(int columns, int rows);
    /// Output that nobody sees is taken only now and then, which holds the server back.
    void setInBackground(bool inBackground);
    /// While held, output waits here and soon holds the server back.
    void setHeld(bool held);

    /// Ends the shell and its connection. No callback comes after this.
    void close();

private:
    class Inbox;

    std::shared_ptr<SSHClient> m_client;
    std::shared_ptr<Inbox> m_inbox;
    std::unique_ptr<SSHChannel> m_channel;
    QByteArray m_earlyInput;
    std::optional<TerminalSize> m_earlySize;
};

} // namespace qm
