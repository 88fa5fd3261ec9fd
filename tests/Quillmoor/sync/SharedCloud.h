#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm::test {

/// The data folders "a" and "b" of two devices, whose `cloud` links to one folder, as a file-sync tool keeps it.
struct SharedCloud {
    SharedCloud()
    {
        QDir(root.path()).mkdir("cloud");
        for (const char* name : {"a", "b"}) {
            QDir(root.path()).mkdir(name);
            QFile::link(cloud(), dataFolder(name) + "/cloud");
        }
    }

    QString dataFolder(const char* name) const { return root.filePath(name); }
    QString cloud() const { return root.filePath("cloud"); }

    QTemporaryDir root;
};

} // namespace qm::test
