#include "QuillmoorPlatform/base/Promise.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <QObject>

namespace qm {

BrokenPromise::BrokenPromise() : Error(Tr::tr("Abgebrochen.")) {}

bool detail::Rendezvous::isSettled() const
{
    const std::lock_guard lock(m_mutex);
    return m_settled;
}

bool detail::Rendezvous::suspend(std::coroutine_handle<> waiter)
{
    const std::lock_guard lock(m_mutex);
    if (m_settled)
        return false;
    m_waiter = waiter;
    m_waiterThread = new QObject;
    return true;
}

void detail::Rendezvous::wakeWaiter()
{
    // An application that ends drops its pending events, and their promises, with its event queue locked.
    if (!m_waiter || QCoreApplication::closingDown())
        return;
    const auto resume = [this] {
        // Waits until the settling thread has left settle().
        m_mutex.lock();
        m_mutex.unlock();
        delete m_waiterThread;
        m_waiter.resume();
    };
    QMetaObject::invokeMethod(m_waiterThread, resume, Qt::QueuedConnection);
}

} // namespace qm
