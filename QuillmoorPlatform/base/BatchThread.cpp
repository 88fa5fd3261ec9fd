#include "QuillmoorPlatform/base/BatchThread.h"

#include <pthread.h>
#include <sched.h>

namespace qm {

void BatchThread::follow(bool isBatch)
{
    if (isBatch == m_isBatch)
        return;
    // Without the policy the thread only runs as before.
    const sched_param parameters{};
    pthread_setschedparam(pthread_self(), isBatch ? SCHED_BATCH : SCHED_OTHER, &parameters);
    m_isBatch = isBatch;
}

} // namespace qm
