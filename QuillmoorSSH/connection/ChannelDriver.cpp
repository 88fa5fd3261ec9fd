#include "QuillmoorSSH/connection/ChannelDriver.h"

#include "QuillmoorSSH/connection/ChannelMailbox.h"
#include "QuillmoorSSH/connection/ConnectErrors.h"

#include <algorithm>

namespace qm {

namespace {

/// The receive window of a subsystem, and more than any honest server makes a congested channel hold.
constexpr quint32 wideWindow = 16 << 20;

} // namespace

ChannelDriver::ChannelDriver(ChannelRequest request, ChannelListener listener, std::shared_ptr<ChannelMailbox> mailbox)
    : m_request(std::move(request)),
      m_listener(std::move(listener)),
      m_mailbox(std::move(mailbox))
{
}

ChannelDriver::~ChannelDriver()
{
    if (!m_channel)
        return;
    ssh_remove_channel_callbacks(m_channel, &m_callbacks);
    ssh_channel_free(m_channel);
}

void ChannelDriver::advance(ssh_session session)
{
    const auto wishes = m_mailbox->collect();
    m_input += wishes.input;
    m_congested = wishes.congested;
    if (wishes.size)
        m_newSize = wishes.size;

    if (!m_channel)
        attach(session);
    setUp();
    if (m_stage == Stage::running && !m_closedByServer && !m_ended) {
        if (const auto size = std::exchange(m_newSize, {}))
            ssh_channel_change_pty_size(m_channel, size->columns, size->rows);
        sendInput();
        releaseWithheld();
        widenWindow();
    }

    if (m_stage == Stage::refused && ssh_is_connected(session))
        end(std::make_exception_ptr(ChannelRefused()));
    else if (m_closedByServer || wishes.close)
        end(nullptr);
}

// Some servers hang up right after the exit status, without closing the channel.
void ChannelDriver::abandon()
{
    end(m_exited || m_closedByServer ? nullptr : std::make_exception_ptr(ConnectionLost()));
}

void ChannelDriver::attach(ssh_session session)
{
    ssh_callbacks_init(&m_callbacks);
    m_callbacks.userdata = this;
    m_callbacks.channel_data_function = [](ssh_session, ssh_channel, void* data, quint32 size, int isErrorStream,
                                           void* self) -> int {
        return isErrorStream ? size : static_cast<ChannelDriver*>(self)->receive({static_cast<char*>(data), size});
    };
    m_callbacks.channel_exit_status_function = [](ssh_session, ssh_channel, int, void* self) {
        static_cast<ChannelDriver*>(self)->m_exited = true;
    };
    m_callbacks.channel_close_function = [](ssh_session, ssh_channel, void* self) {
        static_cast<ChannelDriver*>(self)->m_closedByServer = true;
    };
    m_channel = ssh_channel_new(session);
    if (ssh_set_channel_callbacks(m_channel, &m_callbacks) != SSH_OK)
        m_stage = Stage::refused;
}

void ChannelDriver::setUp()
{
    while (isBeingSetUp() && !isDone()) {
        const int answer = requestNextStage();
        if (answer == SSH_AGAIN && !m_closedByServer)
            return;
        if (answer != SSH_OK)
            m_stage = Stage::refused;
        else if (m_stage == Stage::starting)
            m_stage = Stage::running;
        else if (m_stage == Stage::opening && m_request.kind == ChannelRequest::Kind::shell)
            m_stage = Stage::requestingTerminal;
        else
            m_stage = Stage::starting;
    }
    if (m_stage == Stage::running)
        announceOpen();
}

int ChannelDriver::requestNextStage()
{
    if (m_stage == Stage::opening)
        return ssh_channel_open_session(m_channel);
    if (m_stage == Stage::requestingTerminal) {
        // Only the first call sends; a later size has to stay for a window change.
        const TerminalSize size = m_newSize.value_or(m_request.size);
        return ssh_channel_request_pty_size(m_channel, "xterm-256color", size.columns, size.rows);
    }
    if (m_request.kind == ChannelRequest::Kind::shell)
        return ssh_channel_request_shell(m_channel);
    if (m_request.kind == ChannelRequest::Kind::command)
        return ssh_channel_request_exec(m_channel, m_request.text.constData());
    return ssh_channel_request_subsystem(m_channel, m_request.text.constData());
}

void ChannelDriver::announceOpen()
{
    if (const auto onOpen = std::exchange(m_listener.onOpen, nullptr))
        onOpen();
}

// Credit that comes in meanwhile waits for the next round, so that a long upload holds nothing else up.
void ChannelDriver::sendInput()
{
    for (qint64 credit = ssh_channel_window_size(m_channel); credit > 0 && !m_input.isEmpty();) {
        const QByteArrayView rest = QByteArrayView(m_input.first()).sliced(m_inputOffset);
        const int sent = ssh_channel_write(m_channel, rest.data(), std::min<qint64>(rest.size(), credit));
        if (sent <= 0)
            return;
        credit -= sent;
        m_inputOffset += sent;
        if (sent == rest.size()) {
            m_input.removeFirst();
            m_inputOffset = 0;
        }
    }
}

// libssh renews the server's credit for whatever is consumed here. To slow the server down the bytes are passed on
// all the same, but left in libssh's buffer, which therefore starts with those already seen.
quint32 ChannelDriver::receive(QByteArrayView unconsumed)
{
    const QByteArrayView fresh = unconsumed.sliced(m_withheld);
    m_bytesUntilWidening -= fresh.size();
    // The first data may come in one go with the server's consent.
    announceOpen();
    if (m_listener.onData && !fresh.isEmpty())
        m_listener.onData(fresh);

    if (unconsumed.size() > wideWindow)
        end(std::make_exception_ptr(ConnectionLost()));
    m_withheld = m_congested && !m_ended ? unconsumed.size() : 0;
    return unconsumed.size() - m_withheld;
}

void ChannelDriver::releaseWithheld()
{
    if (m_congested || m_withheld == 0)
        return;
    QByteArray discarded(std::exchange(m_withheld, 0), Qt::Uninitialized);
    ssh_channel_read_timeout(m_channel, discarded.data(), discarded.size(), 0, 0);
}

// libssh's window only grows beyond 1.3 MB for a read that asks for more. The read itself comes back empty, because
// receive() takes everything, so the scratch memory is never touched.
void ChannelDriver::widenWindow()
{
    if (m_request.kind != ChannelRequest::Kind::subsystem || m_congested || m_bytesUntilWidening > 0)
        return;
    if (!m_scratch)
        m_scratch = std::make_unique_for_overwrite<char[]>(wideWindow);
    m_bytesUntilWidening = wideWindow / 4;
    ssh_channel_read_timeout(m_channel, m_scratch.get(), wideWindow, 0, 0);
}

void ChannelDriver::end(std::exception_ptr error)
{
    m_ended = true;
    m_mailbox->seal();
    if (const ChannelListener listener = std::exchange(m_listener, {}); listener.onClose)
        listener.onClose(std::move(error));
}

} // namespace qm
