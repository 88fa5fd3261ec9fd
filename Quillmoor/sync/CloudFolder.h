#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

/// The folder `cloud` in the data folder, which a file-sync tool carries between the user's devices. It may be a link.
///
/// Each device writes only its own files there, named after its id and always replaced whole, so the tool never has
/// two versions of one file to reconcile. Nothing secret is ever written there.
class CloudFolder {
public:
    explicit CloudFolder(QString dataFolder);

    QString path() const;

    /// Why the folder cannot be used, as a text that says what to do; nothing when it can.
    std::optional<QString> problem() const;
    /// The same in a few words, for a place with room for two short lines.
    std::optional<QString> shortProblem() const;

    /// This device's id, made on first use and kept in the data folder. Throws FileError.
    QUuid deviceID() const;

    /// Another device's file, or why it cannot be read now.
    struct OtherFile {
        QString path;
        QByteArray contents;
        std::optional<QString> failure;
        /// It is over the limit, which it is not likely to leave on its own.
        bool isTooLarge = false;
        /// Its size and time of change when it was looked at: a file that changes between two looks is on its way.
        qint64 size = 0;
        QDateTime modified;
    };

    /// The most that another device's file may hold: ten times what a catalogue of 50,000 hosts writes, and still a
    /// bound on what a damaged file can take.
    static constexpr qint64 fileLimit = 256 << 20;

    /// The other devices' files of this kind.
    QList<OtherFile> readOtherFiles(const QString& kind) const;
    /// What they hold. A file that cannot be read now is left out: it may be on its way, and is read again the next
    /// time.
    QList<QByteArray> readOthers(const QString& kind) const;

    /// This device's file of this kind, or nothing.
    std::optional<QByteArray> readOwn(const QString& kind) const;
    /// The size of this device's file of this kind, or nothing.
    std::optional<qint64> ownFileSize(const QString& kind) const;
    /// Replaces this device's file. Throws FileError.
    void writeOwn(const QString& kind, QByteArrayView contents) const;

private:
    struct Problem {
        QString text;
        QString gist;
    };

    std::optional<Problem> findProblem() const;
    QString fileName(const QUuid& device, const QString& kind) const;

    QString m_dataFolder;
    mutable std::optional<QUuid> m_deviceID;
};

} // namespace qm
