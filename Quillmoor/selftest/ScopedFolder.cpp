#include "Quillmoor/selftest/ScopedFolder.h"

#include "QuillmoorPlatform/base/Files.h"

#include <QDir>

#include <sys/stat.h>

#include <cerrno>

namespace qm::selftest {

ScopedFolder::ScopedFolder(QString path) : m_path(std::move(path))
{
    remove();
    if (::mkdir(QFile::encodeName(m_path), 0700) != 0)
        throw FileError(m_path, errno);
}

ScopedFolder::~ScopedFolder()
{
    remove();
}

void ScopedFolder::remove() const
{
    // As a file first: a link in its place must not be followed.
    if (!QFile::remove(m_path))
        QDir(m_path).removeRecursively();
}

} // namespace qm::selftest
