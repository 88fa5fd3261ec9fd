/*
 * Gives access to the shared folder, where each file is named by a device's id and a kind.
 * findProblem() inspects the folder afresh at each call and backs both problem texts. deviceID()
 * decides which file is this device's own, so the methods that read or write files depend on it.
 * Reading others' files reports failures per file, while writing lets FileError through.
 */
#include "Quillmoor/sync/CloudFolder.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

CloudFolder::CloudFolder(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

QString CloudFolder::path() const
{
    return QDir(m_dataFolder).filePath("cloud");
}

// The order matters: lstat() looks at the entry itself, stat() at what it leads to. A link whose
// target is gone passes the first check and fails the second, and so gets the text about an
// unreachable folder.
std::optional<CloudFolder::Problem> CloudFolder::findProblem() const
{
    const QByteArray name = QFile::encodeName(path());
    struct stat link {};
    struct stat folder {};
    if (::lstat(name, &link) != 0) {
        return Problem{Tr::tr("Kein Cloud-Ordner. Lege „%1“ als Ordner an, oder als Link auf einen Ordner, den ein "
                              "Sync-Programm zwischen deinen Geräten abgleicht.")
                           .arg(path()),
                       Tr::tr("Kein Cloud-Ordner, siehe Einstellungen")};
    }
    if (::stat(name, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return Problem{Tr::tr("„%1“ ist kein erreichbarer Ordner. Ersetze es durch einen Ordner oder einen Link auf "
                              "einen Ordner.")
                           .arg(path()),
                       Tr::tr("Cloud-Ordner nicht erreichbar, siehe Einstellungen")};
    }
    // Both the link and its target must belong to the effective user; for a plain folder the two
    // are the same.
    if (link.st_uid != ::geteuid() || folder.st_uid != ::geteuid()) {
        return Problem{Tr::tr("„%1“ gehört nicht deinem Benutzerkonto. Nimm einen Ordner, der dir gehört.").arg(path()),
                       Tr::tr("Cloud-Ordner gehört dir nicht, siehe Einstellungen")};
    }
    // Mode 0775 has the group's write bit (020) and is refused, 0755 passes. The mode checked is
    // the target's, not the link's.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return Problem{
            Tr::tr("Andere können in „%1“ schreiben. Nimm ihnen das Recht, etwa mit „chmod go-w“.").arg(path()),
            Tr::tr("Andere können in den Cloud-Ordner schreiben")};
    }
    return std::nullopt;
}

std::optional<QString> CloudFolder::problem() const
{
    const std::optional<Problem> found = findProblem();
    return found ? std::optional(found->text) : std::nullopt;
}

std::optional<QString> CloudFolder::shortProblem() const
{
    const std::optional<Problem> found = findProblem();
    return found ? std::optional(found->gist) : std::nullopt;
}

// The id is remembered only once it is on disk, so a failed write throws and the next call tries
// again. A file whose text is no UUID is replaced with a new id, but one that exists and cannot be
// read throws and keeps its id.
QUuid CloudFolder::deviceID() const
{
    if (m_deviceID)
        return *m_deviceID;
    const QString file = QDir(m_dataFolder).filePath("device-id");
    QUuid id;
    if (QFile::exists(file))
        id = QUuid::fromString(QLatin1String(readRegularFile(file, 64).trimmed()));
    if (id.isNull()) {
        id = QUuid::createUuid();
        writeAtomically(file, uuidString(id).toLatin1() + '\n');
    }
    m_deviceID = id;
    return id;
}

QString CloudFolder::fileName(const QUuid& device, const QString& kind) const
{
    return uuidString(device) + '.' + kind + ".json";
}

QList<CloudFolder::OtherFile> CloudFolder::readOtherFiles(const QString& kind) const
{
    const QString own = fileName(deviceID(), kind);
    const QString suffix = '.' + kind + ".json";
    QList<OtherFile> files;
    for (const QString& name : QDir(path()).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // For the kind "settings" the suffix is ".settings.json", 14 characters; what precedes it
        // must parse as an id. Other names in the folder are passed over.
        if (name == own || !name.endsWith(suffix) || QUuid::fromString(name.chopped(suffix.size())).isNull())
            continue;
        // Added before it is read, so that a file that fails still appears in the result with its
        // reason.
        OtherFile& file = files.emplaceBack(OtherFile{QDir(path()).filePath(name), {}, {}, false});
        const QFileInfo info(file.path);
        file.size = info.size();
        file.modified = info.lastModified();
        // Not read at all when it is known to be too large already.
        file.isTooLarge = file.size > fileLimit;
        try {
            if (!file.isTooLarge)
                file.contents = readRegularFile(file.path, fileLimit);
        } catch (const FileError& error) {
            // The file may have grown since its size was taken; the read's own limit then reports
            // EFBIG, which counts as too large as well.
            file.isTooLarge = error.code() == EFBIG;
            file.failure = error.reason();
        }
        // Replaces any reason from the read. The shift turns bytes into MiB: 256 << 20 gives 256
        // again.
        if (file.isTooLarge)
            file.failure = Tr::tr("größer als %1 MiB").arg(fileLimit >> 20);
    }
    return files;
}

QList<QByteArray> CloudFolder::readOthers(const QString& kind) const
{
    QList<QByteArray> contents;
    for (OtherFile& file : readOtherFiles(kind)) {
        if (!file.failure)
            contents.append(std::move(file.contents));
    }
    return contents;
}

std::optional<QByteArray> CloudFolder::readOwn(const QString& kind) const
{
    // deviceID() is inside the try too, so an id that cannot be had also gives nothing, just like
    // a missing or unreadable file.
    try {
        return readRegularFile(QDir(path()).filePath(fileName(deviceID(), kind)), fileLimit);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<qint64> CloudFolder::ownFileSize(const QString& kind) const
{
    const QFileInfo file(QDir(path()).filePath(fileName(deviceID(), kind)));
    return file.isFile() ? std::optional(file.size()) : std::nullopt;
}

void CloudFolder::writeOwn(const QString& kind, QByteArrayView contents) const
{
    writeAtomically(QDir(path()).filePath(fileName(deviceID(), kind)), contents);
}

} // namespace qm
