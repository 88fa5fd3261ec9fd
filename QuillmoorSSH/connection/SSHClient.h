#pragma once

#include "QuillmoorSSH/connection/SSHChannel.h"

#include <QCoroTask>

#include <memory>
#include <thread>

namespace qm {

class ConnectionLoop;

/// A connection that is logged in. One thread of its own does all the work; every method may be called from any
/// thread and returns at once.
class SSHClient {
public:
    explicit SSHClient(std::shared_ptr<ConnectionLoop> loop);
    /// Closes the connection and waits for the listeners' last calls: hold no lock that they take.
    ~SSHClient();

    std::unique_ptr<SSHChannel> openShell(TerminalSize size, ChannelListener listener);
    std::unique_ptr<SSHChannel> openCommand(const QByteArray& command, ChannelListener listener);
    /// A channel for bulk data: its receive window is kept wide open.
    std::unique_ptr<SSHChannel> openSubsystem(const QByteArray& name, ChannelListener listener);

    /// False once the connection was closed or found dead.
    bool isActive() const;
    /// Whether the server gives a sign of life in time, as after a wake from sleep. Closes nothing.
    QCoro::Task<bool> checkAlive(double seconds);

    /// Ends the connection; channels that are still open end with ConnectionLost.
    void close();

private:
    std::shared_ptr<ConnectionLoop> m_loop;
    std::thread m_thread;
};

} // namespace qm
