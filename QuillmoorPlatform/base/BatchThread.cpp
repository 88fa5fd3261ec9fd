#include "QuillmoorPlatform/base/BatchThread.h"

#include <pthread.h>
#include <sched.h>

namespace qm {

void markAsBatchThread()
{
    // Without the policy the thread only runs as before.
    const sched_param parameters{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
}

} // namespace qm
