#include "QuillmoorSSH/connection/SSHChannel.h"

#include "QuillmoorSSH/connection/ChannelMailbox.h"

#include <algorithm>

namespace qm {

using Wishes = ChannelMailbox::Wishes;

SSHChannel::SSHChannel(std::shared_ptr<ChannelMailbox> mailbox) : m_mailbox(std::move(mailbox)) {}

SSHChannel::~SSHChannel()
{
    close();
}

void SSHChannel::write(QByteArray bytes)
{
    // Writes that wait together are joined, copied here rather than on the connection's thread: libssh fills a packet
    // from one piece only, so an SFTP write of 32 KiB and its header would otherwise take a full packet and a tiny one.
    constexpr qsizetype joinedSize = 256 << 10;
    if (bytes.isEmpty())
        return;
    m_mailbox->post([&](Wishes& wishes) {
        if (!wishes.input.isEmpty() && wishes.input.last().size() + bytes.size() <= joinedSize) {
            QByteArray& joined = wishes.input.last();
            // Grown well ahead at once, so that each byte of an upload is copied here only once, but no further than
            // the bytes warrant: keystrokes for a server that has stopped reading would each hold the full size.
            const qsizetype needed = joined.size() + bytes.size();
            if (joined.capacity() < needed)
                joined.reserve(std::min(joinedSize, 8 * needed));
            joined += bytes;
        } else
            wishes.input.append(std::move(bytes));
    });
}

void SSHChannel::resize(TerminalSize size)
{
    m_mailbox->post([&](Wishes& wishes) { wishes.size = size; });
}

void SSHChannel::setCongested(bool congested)
{
    m_mailbox->post([&](Wishes& wishes) { wishes.congested = congested; });
}

void SSHChannel::close()
{
    m_mailbox->post([](Wishes& wishes) { wishes.close = true; });
}

} // namespace qm
