#include "Quillmoor/app/StoreFolder.h"

#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Files.h"

#include <QDir>

#include <sys/stat.h>

#include <cerrno>

namespace qm {

namespace {

/// Anyone can foresee the name and put something there, so only a folder that this call has made is ever used.
void makeAfresh(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (struct stat found; ::lstat(path, &found) == 0 && found.st_uid == ::geteuid()) {
        if (S_ISDIR(found.st_mode))
            QDir(folder).removeRecursively();
        else
            ::unlink(path);
    }
    if (::mkdir(path, 0700) != 0)
        throw FileError(folder, errno);
}

} // namespace

QString makeStoreFolder(bool isSelfTest)
{
    if (!isSelfTest) {
        try {
            StandardFolders::create(StandardFolders::data());
        } catch (const FileError&) {
            // Opening the store says what is wrong.
        }
        return StandardFolders::data();
    }
    const QString folder = QDir::tempPath() + "/quillmoor-selftest-" + QString::number(::getpid());
    makeAfresh(folder);
    return folder;
}

} // namespace qm
