#include "Quillmoor/run/UITestFiles.h"

#include "QuillmoorPlatform/StandardFolders.h"

#include <QStandardPaths>

namespace qm {
namespace {

QString inDocuments(const QString& name)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    StandardFolders::create(documents);
    return documents + '/' + name;
}

} // namespace

QString uiTestVaultFile()
{
    return inDocuments("uitest.korvalune");
}

QString uiTestOpenSSHFolder()
{
    return inDocuments("openssh-uitest");
}

} // namespace qm
