#pragma once

#include "QuillmoorSSH/connection/SSHChannel.h"

#include <QByteArrayList>

#include <libssh/callbacks.h>

#include <optional>

namespace qm {

/// What a channel is to run.
struct ChannelRequest {
    enum class Kind { shell, command, subsystem };

    Kind kind = Kind::shell;
    /// The command, or the name of the subsystem.
    QByteArray text;
    TerminalSize size;
};

/// The side of a channel that lives on the connection's thread. It never waits: advance() does what is possible now.
class ChannelDriver {
public:
    ChannelDriver(ChannelRequest request, ChannelListener listener, std::shared_ptr<ChannelMailbox> mailbox);
    ~ChannelDriver();
    Q_DISABLE_COPY_MOVE(ChannelDriver)

    void advance(ssh_session session);
    /// Tells the listener that the connection is gone.
    void abandon();
    bool isBeingSetUp() const { return m_stage < Stage::running; }
    /// A channel that was given up while it was being opened lingers, until there is something to close.
    bool isDone() const { return m_ended && m_stage != Stage::opening; }

private:
    enum class Stage { opening, requestingTerminal, starting, running, refused };

    void attach(ssh_session session);
    void setUp();
    int requestNextStage();
    void announceOpen();
    void sendInput();
    quint32 receive(QByteArrayView unconsumed);
    void releaseWithheld();
    void widenWindow();
    void end(std::exception_ptr error);

    ChannelRequest m_request;
    ChannelListener m_listener;
    std::shared_ptr<ChannelMailbox> m_mailbox;
    ssh_channel m_channel = nullptr;
    ssh_channel_callbacks_struct m_callbacks{};

    Stage m_stage = Stage::opening;
    bool m_exited = false;
    bool m_closedByServer = false;
    bool m_ended = false;

    QByteArrayList m_input;
    /// How much of the first input has been sent.
    qsizetype m_inputOffset = 0;
    std::optional<TerminalSize> m_newSize;

    bool m_congested = false;
    /// Bytes that the listener has got, but libssh still counts as unread.
    quint32 m_withheld = 0;
    qsizetype m_bytesUntilWidening = 0;
    std::unique_ptr<char[]> m_scratch;
};

} // namespace qm
