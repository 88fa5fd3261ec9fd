#include "QuillmoorPlatform/power/BootClock.h"

#include <time.h>

namespace qm {

std::chrono::nanoseconds sinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace qm
