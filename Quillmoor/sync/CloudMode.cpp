/*
 * Decides from build, run, preferences and device id whether to sync, and holds the one settled
 * answer for the process.
 */
#include "Quillmoor/sync/CloudMode.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Setting.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "QuillmoorPlatform/base/Error.h"

namespace qm {

namespace {

CloudMode settledMode;
bool isSettled = false;

} // namespace

CloudMode CloudMode::decide(const QString& folder)
{
    if (!ThisRun::cloudEnabled() || ThisRun::isolatedRun())
        return {};
    if (!defaultsBool("sync.settings") || !defaultsBool("sync.data"))
        return {Kind::off};
    try {
        // Called for its effect: it makes or reads the id file, so trouble there shows up now and
        // not during sync.
        CloudFolder(folder).deviceID();
    } catch (const Error& error) {
        return {Kind::failed, error.description()};
    }
    return {Kind::active};
}

void CloudMode::settle(CloudMode mode)
{
    Q_ASSERT(!isSettled);
    isSettled = true;
    settledMode = std::move(mode);
}

const CloudMode& CloudMode::current()
{
    return settledMode;
}

} // namespace qm
