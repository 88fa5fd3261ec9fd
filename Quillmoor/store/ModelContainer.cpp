#include "Quillmoor/store/ModelContainer.h"

#include "Quillmoor/store/StoreFile.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

std::shared_ptr<StoreFile> openIn(const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath("Quillmoor.store");
    // Opening writes nothing before it has read the file: a file that cannot be opened is as it was.
    const bool existed = QFileInfo::exists(path);
    try {
        StandardFolders::create(folder);
        return std::make_shared<StoreFile>(path);
    } catch (const Error& error) {
        throw StoreError(Tr::tr("Datenbank lässt sich nicht öffnen: %1").arg(error.description()), path, existed);
    }
}

} // namespace

ModelContainer::ModelContainer() : m_file(std::make_shared<StoreFile>(":memory:")) {}

ModelContainer::ModelContainer(const QString& folder) : m_file(openIn(folder)) {}

} // namespace qm
