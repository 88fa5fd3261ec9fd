/*
 * Resolves a promise from a one-shot timer, so the calling thread needs a running event loop.
 */
#include "QuillmoorPlatform/base/Async.h"

#include <QTimer>

namespace qm {

QCoro::Task<> delay(std::chrono::milliseconds duration)
{
    const Promise<> elapsed;
    QTimer::singleShot(duration, Qt::PreciseTimer, [elapsed] { elapsed.resolve(); });
    return elapsed.result();
}

} // namespace qm
