/*
 * Wraps an eventfd as a wakeup flag: signal() adds to its counter, reset() reads the counter back
 * to zero.
 */
#include "QuillmoorSSH/connection/Wakeup.h"

#include "QuillmoorSSH/connection/ConnectErrors.h"

#include <sys/eventfd.h>

#include <cerrno>

namespace qm {

Wakeup::Wakeup() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!m_fd)
        throw ConnectFailure::fromSystem(errno);
}

void Wakeup::signal() const
{
    eventfd_write(fd(), 1);
}

void Wakeup::reset() const
{
    // One read clears any number of signals. Without a signal it returns at once, as the
    // descriptor is non-blocking.
    eventfd_t count = 0;
    eventfd_read(fd(), &count);
}

} // namespace qm
