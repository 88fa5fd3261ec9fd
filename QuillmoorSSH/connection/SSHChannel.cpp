#include "QuillmoorSSH/connection/SSHChannel.h"

#include "QuillmoorSSH/connection/ChannelMailbox.h"

namespace qm {

using Wishes = ChannelMailbox::Wishes;

SSHChannel::SSHChannel(std::shared_ptr<ChannelMailbox> mailbox) : m_mailbox(std::move(mailbox)) {}

SSHChannel::~SSHChannel()
{
    close();
}

void SSHChannel::write(QByteArray bytes)
{
    // Small writes share a packet; large ones are not worth a copy.
    constexpr qsizetype smallSize = 8 << 10;
    if (bytes.isEmpty())
        return;
    m_mailbox->post([&](Wishes& wishes) {
        if (!wishes.input.isEmpty() && wishes.input.last().size() + bytes.size() <= smallSize)
            wishes.input.last() += bytes;
        else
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
