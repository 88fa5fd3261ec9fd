#include "QuillmoorSSH/keys/RandomBytes.h"

#include <sys/random.h>

#include <cerrno>

namespace qm {

QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype filled = 0; filled < count;) {
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got >= 0)
            filled += got;
        else if (errno != EINTR)
            qFatal("The system has no random source.");
    }
    return bytes;
}

} // namespace qm
