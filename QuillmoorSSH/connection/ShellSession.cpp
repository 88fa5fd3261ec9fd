#include "QuillmoorSSH/connection/ShellSession.h"

#include "QuillmoorPlatform/base/OutputPacer.h"

#include <QByteArrayList>

#include <mutex>

namespace qm {

namespace {

/// Small, so that a tab that floods keeps the others waiting only briefly.
constexpr qsizetype sliceSize = 8 << 10;
/// With so many slices waiting the server is slowed down, until they have all been delivered.
constexpr qsizetype congestedSlices = 16;

std::optional<Error> errorOf(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

/// Takes output and the end from the connection's thread, and hands them to the callbacks on the session's.
class ShellSession::Inbox : public std::enable_shared_from_this<Inbox> {
public:
    struct Recipient {
        OutputHandler onOutput;
        CloseHandler onClose;
        SSHChannel* channel = nullptr;
    };

    void attach(Recipient recipient)
    {
        const std::lock_guard lock(m_mutex);
        m_recipient = std::make_shared<Recipient>(std::move(recipient));
        m_pacer = &OutputPacer::ofThisThread();
        scheduleDelivery();
    }

    void detach()
    {
        // Outlives the lock: what the callbacks hold may close the session as it goes.
        std::shared_ptr<Recipient> recipient;
        const std::lock_guard lock(m_mutex);
        recipient.swap(m_recipient);
    }

    void addOutput(QByteArrayView bytes)
    {
        const std::lock_guard lock(m_mutex);
        const bool wasQuiet = m_slices.isEmpty() && !m_scheduled;
        while (!bytes.isEmpty()) {
            if (m_slices.isEmpty() || m_slices.last().size() == sliceSize)
                m_slices.emplaceBack();
            const QByteArrayView piece = bytes.first(std::min(bytes.size(), sliceSize - m_slices.last().size()));
            m_slices.last() += piece;
            bytes = bytes.sliced(piece.size());
        }
        if (m_slices.size() >= congestedSlices)
            setCongested(true);
        scheduleDelivery(wasQuiet);
    }

    void setInBackground(bool inBackground)
    {
        const std::lock_guard lock(m_mutex);
        m_inBackground = inBackground;
    }

    void addEnd(std::optional<Error> error)
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_error = std::move(error);
        scheduleDelivery();
    }

private:
    void setCongested(bool congested)
    {
        if (m_recipient && std::exchange(m_congested, congested) != congested)
            m_recipient->channel->setCongested(congested);
    }

    void scheduleDelivery(bool endsQuietSpell = false)
    {
        using enum OutputPacer::Urgency;
        const OutputPacer::Urgency urgency = m_inBackground ? background : endsQuietSpell ? first : inTurn;
        if (!m_recipient || (m_slices.isEmpty() && !m_ended) || std::exchange(m_scheduled, true))
            return;
        const auto deliver = [inbox = weak_from_this()] {
            if (const auto self = inbox.lock())
                self->deliver();
        };
        m_pacer->schedule(deliver, urgency);
    }

    void deliver()
    {
        std::unique_lock lock(m_mutex);
        m_scheduled = false;
        const auto recipient = m_recipient;
        if (!recipient)
            return;
        if (m_slices.isEmpty()) {
            lock.unlock();
            detach();
            recipient->onClose(m_error);
            return;
        }
        const QByteArray slice = m_slices.takeFirst();
        if (m_slices.isEmpty())
            setCongested(false);
        scheduleDelivery();
        lock.unlock();
        recipient->onOutput(slice);
    }

    std::mutex m_mutex;
    std::shared_ptr<Recipient> m_recipient;
    OutputPacer* m_pacer = nullptr;
    QByteArrayList m_slices;
    std::optional<Error> m_error;
    bool m_ended = false;
    bool m_congested = false;
    bool m_scheduled = false;
    bool m_inBackground = false;
};

ShellSession::ShellSession(std::shared_ptr<SSHClient> client)
    : m_client(std::move(client)),
      m_inbox(std::make_shared<Inbox>())
{
}

ShellSession::~ShellSession()
{
    close();
}

void ShellSession::start(int columns, int rows, const std::optional<QString>& startLine, OutputHandler onOutput,
                         CloseHandler onClose)
{
    Q_ASSERT(!m_channel);
    ChannelListener listener{
        .onData = [inbox = m_inbox](QByteArrayView bytes) { inbox->addOutput(bytes); },
        .onClose = [inbox = m_inbox](const std::exception_ptr& failure) { inbox->addEnd(errorOf(failure)); },
    };
    m_channel = m_client->openShell(m_earlySize.value_or(TerminalSize{columns, rows}), std::move(listener));
    m_inbox->attach({std::move(onOutput), std::move(onClose), m_channel.get()});
    if (startLine)
        m_channel->write(startLine->toUtf8() + '\r');
    m_channel->write(std::exchange(m_earlyInput, {}));
}

void ShellSession::write(const QByteArray& bytes)
{
    if (m_channel)
        m_channel->write(bytes);
    else
        m_earlyInput += bytes;
}

void ShellSession::resize(int columns, int rows)
{
    if (m_channel)
        m_channel->resize({columns, rows});
    else
        m_earlySize = {columns, rows};
}

void ShellSession::setInBackground(bool inBackground)
{
    m_inbox->setInBackground(inBackground);
}

void ShellSession::close()
{
    m_inbox->detach();
    m_client->close();
}

} // namespace qm
