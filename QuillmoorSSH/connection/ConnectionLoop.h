#pragma once

#include "QuillmoorPlatform/base/Promise.h"
#include "QuillmoorSSH/connection/ChannelDriver.h"
#include "QuillmoorSSH/connection/Wakeup.h"

#include <QDeadlineTimer>

#include <atomic>
#include <mutex>
#include <vector>

namespace qm {

class Transport;

/// The work of a connection's thread: it sleeps until the server or another thread has something, lets the channels
/// advance, and watches that the server lives. All but run() may be called from any thread.
class ConnectionLoop {
public:
    ConnectionLoop(std::unique_ptr<Transport> transport, double keepAliveSeconds);
    ~ConnectionLoop();

    /// Returns when the connection has ended and every listener knows.
    void run();

    std::unique_ptr<SSHChannel> open(ChannelRequest request, ChannelListener listener);
    /// True when the server is next heard from, false when the connection ends first.
    QCoro::Task<bool> ping();
    bool isActive() const { return m_active; }
    void stop();

private:
    using Channels = std::vector<std::unique_ptr<ChannelDriver>>;
    using Pings = std::vector<Promise<bool>>;

    void serve(ssh_event event);
    void readOn(ssh_event event);
    void takeRequests();
    void advanceChannels();
    bool watchServer();
    void askForSignOfLife();
    void settlePings(bool alive);

    const std::chrono::milliseconds m_keepAlive;
    const std::shared_ptr<const Wakeup> m_wakeup = std::make_shared<Wakeup>();
    std::atomic<bool> m_active = true;

    std::mutex m_mutex;
    Channels m_newChannels;
    Pings m_newPings;

    std::unique_ptr<Transport> m_transport;
    Channels m_channels;
    Pings m_pings;
    bool m_woken = false;
    quint64 m_bytesHeard = 0;
    bool m_awaitsSignOfLife = false;
    QDeadlineTimer m_silence;
};

} // namespace qm
