#include "Quillmoor/store/ModelContainer.h"

#include "Quillmoor/store/StoreFile.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDir>

namespace qm {

namespace {

std::shared_ptr<StoreFile> openIn(const QString& folder)
{
    try {
        StandardFolders::create(folder);
        return std::make_shared<StoreFile>(QDir(folder).absoluteFilePath("Quillmoor.store"));
    } catch (const Error& error) {
        throw StoreError(Tr::tr("Datenbank lässt sich nicht öffnen: %1").arg(error.description()));
    }
}

} // namespace

ModelContainer::ModelContainer() : m_file(std::make_shared<StoreFile>(":memory:")) {}

ModelContainer::ModelContainer(const QString& folder) : m_file(openIn(folder)) {}

} // namespace qm
