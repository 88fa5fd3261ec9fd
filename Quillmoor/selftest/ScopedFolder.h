#pragma once

#include <QString>

/// What a step changes outside the throw-away store is undone however the step ends.
namespace qm::selftest {

/// An empty folder of mode 700 that is removed with all that is in it. Throws FileError.
class ScopedFolder {
public:
    explicit ScopedFolder(QString path);
    ~ScopedFolder();
    Q_DISABLE_COPY_MOVE(ScopedFolder)

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + '/' + name; }

private:
    void remove() const;

    const QString m_path;
};

} // namespace qm::selftest
