#include "QuillmoorSSH/connection/ConnectionLoop.h"

#include "QuillmoorSSH/connection/ChannelMailbox.h"
#include "QuillmoorSSH/connection/Transport.h"

#include <libssh/server.h>
#include <poll.h>

namespace qm {

ConnectionLoop::ConnectionLoop(std::unique_ptr<Transport> transport, double keepAliveSeconds)
    : m_keepAlive(qRound64(keepAliveSeconds * 1000)),
      m_transport(std::move(transport)),
      m_silence(m_keepAlive)
{
}

ConnectionLoop::~ConnectionLoop() = default;

std::unique_ptr<SSHChannel> ConnectionLoop::open(ChannelRequest request, ChannelListener listener)
{
    const auto mailbox = std::make_shared<ChannelMailbox>(m_wakeup);
    auto driver = std::make_unique<ChannelDriver>(std::move(request), std::move(listener), mailbox);
    if (std::unique_lock lock(m_mutex); m_active) {
        m_newChannels.push_back(std::move(driver));
        m_wakeup->signal();
    } else {
        lock.unlock();
        driver->abandon();
    }
    return std::make_unique<SSHChannel>(mailbox);
}

QCoro::Task<bool> ConnectionLoop::ping()
{
    const Promise<bool> alive;
    if (const std::lock_guard lock(m_mutex); m_active) {
        m_newPings.push_back(alive);
        m_wakeup->signal();
    } else {
        alive.resolve(false);
    }
    return alive.result();
}

void ConnectionLoop::stop()
{
    const std::lock_guard lock(m_mutex);
    m_active = false;
    m_wakeup->signal();
}

void ConnectionLoop::run()
{
    const auto onWakeup = [](socket_t, int, void* data) {
        auto* self = static_cast<ConnectionLoop*>(data);
        self->m_wakeup->reset();
        self->m_woken = true;
        return 0;
    };
    ssh_event event = ssh_event_new();
    if (ssh_event_add_session(event, m_transport->session()) == SSH_OK &&
        ssh_event_add_fd(event, m_wakeup->fd(), POLLIN, onWakeup, this) == SSH_OK)
        serve(event);

    stop();
    takeRequests();
    settlePings(false);
    for (const auto& channel : m_channels)
        channel->abandon();
    m_channels.clear();

    ssh_event_remove_fd(event, m_wakeup->fd());
    ssh_event_remove_session(event, m_transport->session());
    ssh_event_free(event);
    m_transport.reset();
}

void ConnectionLoop::serve(ssh_event event)
{
    while (true) {
        m_woken = false;
        const quint64 received = m_transport->receivedBytes();
        // Read first, so that what was written before a close still goes out.
        const bool active = m_active;
        if (!watchServer())
            return;
        takeRequests();
        advanceChannels();
        if (!active || m_transport->isBroken())
            return;

        if (std::ranges::any_of(m_channels, &ChannelDriver::isBeingSetUp))
            m_transport->acknowledgeAtOnce();
        // Most calls of libssh poll on the side, so there may be news for a channel that has had its turn.
        if (!m_woken && m_transport->receivedBytes() == received) {
            ssh_event_dopoll(event, int(m_silence.remainingTime()));
            readOn(event);
        }
    }
}

// libssh takes 4 KiB from the socket per poll. Going on while the server has sent more spares the channels a round for
// each piece, and the answers that they post meanwhile, such as the next SFTP requests, then leave in one packet.
void ConnectionLoop::readOn(ssh_event event)
{
    constexpr quint64 enough = 128 << 10;
    const quint64 start = m_transport->receivedBytes();
    for (quint64 before = start; !m_transport->isBroken();) {
        ssh_event_dopoll(event, 0);
        const quint64 now = m_transport->receivedBytes();
        if (now == before || now - start >= enough)
            return;
        before = now;
    }
}

void ConnectionLoop::takeRequests()
{
    std::unique_lock lock(m_mutex);
    const bool pinged = !m_newPings.empty();
    std::ranges::move(m_newChannels, std::back_inserter(m_channels));
    m_newChannels.clear();
    std::ranges::move(m_newPings, std::back_inserter(m_pings));
    m_newPings.clear();
    lock.unlock();
    if (pinged && m_active)
        askForSignOfLife();
}

void ConnectionLoop::advanceChannels()
{
    for (const auto& channel : m_channels) {
        if (!m_transport->isBroken())
            channel->advance(m_transport->session());
    }
    std::erase_if(m_channels, [](const auto& channel) { return channel->isDone(); });
}

/// False when the server has been silent for too long.
bool ConnectionLoop::watchServer()
{
    if (const quint64 bytes = m_transport->receivedBytes(); std::exchange(m_bytesHeard, bytes) != bytes) {
        m_awaitsSignOfLife = false;
        m_silence.setRemainingTime(m_keepAlive);
        settlePings(true);
    } else if (m_silence.hasExpired()) {
        if (std::exchange(m_awaitsSignOfLife, true))
            return false;
        m_silence.setRemainingTime(2 * m_keepAlive);
        askForSignOfLife();
    }
    return true;
}

// Twice, because the first call may do no more than collect the answer to the question before.
void ConnectionLoop::askForSignOfLife()
{
    ssh_send_keepalive(m_transport->session());
    ssh_send_keepalive(m_transport->session());
}

void ConnectionLoop::settlePings(bool alive)
{
    for (const Promise<bool>& ping : std::exchange(m_pings, {}))
        ping.resolve(alive);
}

} // namespace qm
