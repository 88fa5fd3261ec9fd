#pragma once

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>

namespace qm {

class ChannelMailbox;

struct TerminalSize {
    int columns = 80;
    int rows = 24;
};

/// What happens on a channel. The calls come one at a time on the connection's thread, possibly before the channel
/// has been handed out. They must neither block nor throw, but may use the channel. Each may be left empty.
struct ChannelListener {
    /// The server runs what was asked for.
    std::function<void()> onOpen;
    /// The bytes are valid during the call only. A server's error stream is dropped.
    std::function<void(QByteArrayView bytes)> onData;
    /// The last call, made exactly once; then the listener is dropped. The error is ChannelRefused or ConnectionLost,
    /// and null when either side closed the channel. On a connection that has ended it comes within the open call.
    std::function<void(std::exception_ptr error)> onClose;
};

/// A byte stream to a shell, command or subsystem of the server. Every method may be called from any thread, returns
/// at once and never fails. Dropping the channel closes it.
class SSHChannel {
public:
    explicit SSHChannel(std::shared_ptr<ChannelMailbox> mailbox);
    ~SSHChannel();
    Q_DISABLE_COPY_MOVE(SSHChannel)

    /// Sends the bytes, in the order of the calls, as soon as the channel is open and the server takes them.
    void write(QByteArray bytes);
    /// Tells a shell the new size of its terminal.
    void resize(TerminalSize size);
    /// While this is set the server gets no new credit, so at most about 1.3 MB more will arrive.
    void setCongested(bool congested);
    /// Bytes that the server has no room for yet are dropped.
    void close();

private:
    std::shared_ptr<ChannelMailbox> m_mailbox;
};

} // namespace qm
