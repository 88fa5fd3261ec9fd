/*
 * Builds the application's folder paths from Qt's standard locations and makes folders with mode
 * 0700, missing parents first.
 */
#include "QuillmoorPlatform/StandardFolders.h"

#include "QuillmoorPlatform/base/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

namespace qm::StandardFolders {

namespace {

QString ownFolderIn(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + "/quillmoorapp";
}

} // namespace

QString data()
{
    return ownFolderIn(QStandardPaths::GenericDataLocation);
}

QString config()
{
    return ownFolderIn(QStandardPaths::GenericConfigLocation);
}

QString ssh()
{
    return QDir::home().filePath(".ssh");
}

void create(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return;
    if (const QString parent = info.absolutePath(); parent != folder)
        create(parent);
    // Folders that exist already keep their mode; 0700 goes only to those made here.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return;
    // Another process may have made the folder meanwhile, which counts as success. The code is
    // saved before QFileInfo can change errno.
    if (const int code = errno; !QFileInfo(folder).isDir())
        throw FileError(folder, code == EEXIST ? ENOTDIR : code);
}

} // namespace qm::StandardFolders
