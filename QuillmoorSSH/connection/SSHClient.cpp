/*
 * Runs a ConnectionLoop on a thread of its own and forwards every request to it. The thread holds
 * its own reference to the loop, so the loop outlives a client that is destroyed on that very
 * thread and detaches it.
 */
#include "QuillmoorSSH/connection/SSHClient.h"

#include "QuillmoorSSH/connection/ConnectionLoop.h"
#include "QuillmoorSSH/connection/HardTimeout.h"

namespace qm {

SSHClient::SSHClient(std::shared_ptr<ConnectionLoop> loop)
    : m_loop(std::move(loop)),
      m_thread([loop = m_loop] { loop->run(); })
{
}

SSHClient::~SSHClient()
{
    // Must come before the join, which waits until run() has returned.
    close();
    // A listener may have been the last holder.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

std::unique_ptr<SSHChannel> SSHClient::openShell(TerminalSize size, ChannelListener listener)
{
    return m_loop->open({ChannelRequest::Kind::shell, {}, size}, std::move(listener));
}

std::unique_ptr<SSHChannel> SSHClient::openCommand(const QByteArray& command, ChannelListener listener)
{
    return m_loop->open({ChannelRequest::Kind::command, command}, std::move(listener));
}

std::unique_ptr<SSHChannel> SSHClient::openSubsystem(const QByteArray& name, ChannelListener listener)
{
    return m_loop->open({ChannelRequest::Kind::subsystem, name}, std::move(listener));
}

bool SSHClient::isActive() const
{
    return m_loop->isActive();
}

QCoro::Task<bool> SSHClient::checkAlive(double seconds)
{
    // The label stays empty because the timeout error is caught below and never shown. Other
    // exceptions from the ping reach the caller.
    auto answer = withHardTimeout(seconds, {}, m_loop->ping());
    try {
        co_return co_await answer;
    } catch (const OperationTimeout&) {
        co_return false;
    }
}

void SSHClient::close()
{
    m_loop->stop();
}

} // namespace qm
