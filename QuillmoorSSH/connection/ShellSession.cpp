#include "QuillmoorSSH/connection/ShellSession.h"

#include "QuillmoorPlatform/base/OutputPacer.h"

#include <QByteArrayList>
#include <QVarLengthArray>

#include <mutex>

namespace qm {

namespace {

/// Small, so that a tab that floods keeps the others waiting only briefly.
constexpr qsizetype sliceSize = 8 << 10;
/// With so much waiting the server is slowed down, until it has all been delivered.
constexpr qsizetype congestedSize = 16 * sliceSize;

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
        std::unique_lock lock(m_mutex);
        m_recipient = std::make_shared<Recipient>(std::move(recipient));
        m_pacer = &OutputPacer::ofThisThread();
        scheduleDelivery(lock);
    }

    void detach()
    {
        // Outlives the lock: what the callbacks hold may close the session as it goes.
        std::shared_ptr<Recipient> recipient;
        const std::lock_guard lock(m_mutex);
        recipient.swap(m_recipient);
    }

    // Cut and copied before the lock is taken: the session's thread takes it for every slice.
    void addOutput(QByteArrayView bytes)
    {
        QByteArrayList slices;
        for (qsizetype size = 0; !bytes.isEmpty(); bytes = bytes.sliced(size)) {
            size = std::min(bytes.size(), sliceSize);
            slices.append(bytes.first(size).toByteArray());
        }
        std::unique_lock lock(m_mutex);
        const bool wasQuiet = m_slices.isEmpty() && !m_scheduled;
        for (const QByteArray& slice : std::as_const(slices))
            m_size += slice.size();
        m_slices.append(std::move(slices));
        if (m_size >= congestedSize)
            setCongested(true);
        scheduleDelivery(lock, wasQuiet);
    }

    void setInBackground(bool inBackground)
    {
        const std::lock_guard lock(m_mutex);
        m_inBackground = inBackground;
        // A shell that is shown again does not wait for its turn.
        if (!inBackground && m_slices.isEmpty())
            setCongested(false);
    }

    void setHeld(bool held)
    {
        std::unique_lock lock(m_mutex);
        m_held = held;
        scheduleDelivery(lock);
    }

    void addEnd(std::optional<Error> error)
    {
        std::unique_lock lock(m_mutex);
        m_ended = true;
        m_error = std::move(error);
        scheduleDelivery(lock);
    }

private:
    void setCongested(bool congested)
    {
        if (!congested)
            m_awaitsTurn = false;
        if (m_recipient && std::exchange(m_congested, congested) != congested)
            m_recipient->channel->setCongested(congested);
    }

    /// Lets go of the lock.
    void scheduleDelivery(std::unique_lock<std::mutex>& lock, bool endsQuietSpell = false)
    {
        using enum OutputPacer::Urgency;
        const OutputPacer::Urgency urgency = m_inBackground ? background : endsQuietSpell ? first : inTurn;
        const bool schedules =
            m_recipient && !m_held && (!m_slices.isEmpty() || m_ended) && !std::exchange(m_scheduled, true);
        OutputPacer* const pacer = m_pacer;
        lock.unlock();
        if (!schedules)
            return;
        const auto deliver = [inbox = weak_from_this()] {
            if (const auto self = inbox.lock())
                self->deliver();
        };
        pacer->schedule(deliver, urgency);
    }

    void deliver()
    {
        std::unique_lock lock(m_mutex);
        m_scheduled = false;
        const auto recipient = m_recipient;
        if (!recipient || m_held)
            return;
        if (m_slices.isEmpty()) {
            lock.unlock();
            detach();
            recipient->onClose(m_error);
            return;
        }
        // Small slices, as the echo of keys gives them, go together up to the size of one.
        QByteArray output = m_slices.takeFirst();
        QVarLengthArray<QByteArray, 16> more;
        qsizetype size = output.size();
        while (!m_slices.isEmpty() && size + m_slices.first().size() <= sliceSize) {
            size += m_slices.first().size();
            more.append(m_slices.takeFirst());
        }
        m_size -= size;
        const bool asksTurn = m_slices.isEmpty() && releaseServer();
        scheduleDelivery(lock);
        if (asksTurn)
            askTurn();
        for (const QByteArray& slice : std::as_const(more))
            output += slice;
        recipient->onOutput(output);
    }

    /// Lets the server send again: at once, or a hidden shell's in its turn. True when the turn has to be asked for.
    bool releaseServer()
    {
        if (!m_congested)
            return false;
        if (!m_inBackground) {
            setCongested(false);
            return false;
        }
        return !std::exchange(m_awaitsTurn, true);
    }

    // Hidden shells that flood are drained at the same pace, so they would otherwise all be let go together, every
    // few seconds, and their servers' output would then arrive at once.
    void askTurn()
    {
        m_pacer->resumeInTurn([inbox = weak_from_this()] {
            const auto self = inbox.lock();
            return self && self->takeTurn();
        });
    }

    bool takeTurn()
    {
        const std::lock_guard lock(m_mutex);
        m_awaitsTurn = false;
        if (!m_congested || !m_slices.isEmpty())
            return false;
        setCongested(false);
        return true;
    }

    std::mutex m_mutex;
    std::shared_ptr<Recipient> m_recipient;
    OutputPacer* m_pacer = nullptr;
    QByteArrayList m_slices;
    qsizetype m_size = 0;
    std::optional<Error> m_error;
    bool m_ended = false;
    bool m_congested = false;
    bool m_scheduled = false;
    bool m_inBackground = false;
    /// All has been delivered, and the server waits for its turn to go on.
    bool m_awaitsTurn = false;
    /// The recipient cannot take more for now.
    bool m_held = false;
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

void ShellSession::setHeld(bool held)
{
    m_inbox->setHeld(held);
}

void ShellSession::close()
{
    m_inbox->detach();
    m_client->close();
}

} // namespace qm
