#include "Quillmoor/sync/CloudMode.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Setting.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "QuillmoorPlatform/base/Error.h"

namespace qm {

namespace {

CloudMode& storedCloudMode()
{
    static CloudMode mode;
    return mode;
}

CloudMode decideCloudMode(const QString& folder)
{
    if (!ThisRun::cloudEnabled() || ThisRun::isolatedRun())
        return {};
    if (!defaultsBool("sync.settings") || !defaultsBool("sync.data"))
        return {CloudMode::Kind::off};
    try {
        CloudFolder(folder).deviceID();
    } catch (const Error& error) {
        return {CloudMode::Kind::failed, error.description()};
    }
    return {CloudMode::Kind::active};
}

} // namespace

const CloudMode& CloudMode::current()
{
    return storedCloudMode();
}

std::unique_ptr<ModelContainer> makeContainer(const QString& folder)
{
    auto container = std::make_unique<ModelContainer>(folder);
    storedCloudMode() = decideCloudMode(folder);
    return container;
}

} // namespace qm
