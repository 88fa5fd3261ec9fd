/*
 * Caps glibc's heaps at 4, unless the environment sets MALLOC_ARENA_MAX or names arena_max in
 * GLIBC_TUNABLES.
 */
#include "QuillmoorPlatform/base/Heaps.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

namespace qm {

namespace {

constexpr int heapLimit = 4;

} // namespace

void limitHeaps()
{
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX") && !qgetenv("GLIBC_TUNABLES").contains("arena_max"))
        mallopt(M_ARENA_MAX, heapLimit);
}

} // namespace qm
