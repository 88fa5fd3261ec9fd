#pragma once

#include "Quillmoor/sync/CloudFolder.h"
#include "Quillmoor/sync/MirrorState.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

namespace qm {

class ModelContext;

/// Mirrors the records of a store through the cloud folder.
///
/// It remembers in the data folder the stamp of each record's last change and a digest of its fields then, and writes
/// the records with their stamps as this device's file. What it takes in from the other devices the store keeps with
/// the records, in the same step, until that is written down too: however the process ends, a record that came in is
/// never taken for a change of this device. Deleted records stay as marks, so that a deletion travels like
/// any other change, also one made while the folder was away. What other devices' files hold is taken in where its
/// stamp is later; a file that is missing, emptied or damaged deletes nothing.
///
/// It follows the store's changes as they come and looks at the whole store once, when it first runs. Files are read,
/// parsed and written, and records digested and encoded, off the main thread; the whole records are encoded only when
/// there is a folder to write them to. What must happen on the main thread, comparing and storing, goes in steps that
/// leave it time between them. Main thread only, and one operation at a time.
class RecordMirror : public QObject {
public:
    RecordMirror(ModelContext& context, const QString& dataFolder);

    /// Stamps what changed in the store, remembers it and writes this device's file, when the folder can be used.
    /// Throws Error when what it remembers cannot be read, or FileError.
    QCoro::Task<> exportChanges();

    /// Takes in the later changes of the other devices. Gives whether the store changed. Throws like
    /// exportChanges(), or StoreError.
    QCoro::Task<bool> importChanges();

    /// Both, and a merge of the duplicates that came in. Gives whether the store changed. Throws like them.
    QCoro::Task<bool> exchange();

    const CloudFolder& folder() const { return m_folder; }

    /// Another device's file that the last import could not read, with the text that says so.
    struct FileProblem {
        QString text;
        /// The same in a few words, for a place with room for two short lines.
        QString gist;
    };

    /// The files that need attention: one that is too large, and one that stayed unreadable and unchanged over two
    /// imports. Just once, or while it keeps changing, it is not worth a word, since it may be on its way. Nothing here
    /// is deleted for them.
    const QList<FileProblem>& fileProblems() const { return m_fileProblems; }

private:
    struct Arrivals;

    /// Reads what it remembers and compares the whole store with it, the first time.
    QCoro::Task<> load();
    /// Stamps the records that changed since the last look.
    QCoro::Task<> noteChanges();
    /// Gives the record a new stamp when its digest differs from the one seen last. Nothing stands for a deletion.
    void note(const RecordKey& key, const std::optional<RecordDigest>& now);
    QCoro::Task<> saveState();
    QCoro::Task<> writeOwnFile();
    /// Stores what came in, in steps that leave the main thread time between them. Gives whether the store changed.
    QCoro::Task<bool> take(Arrivals arrivals);
    void noteUnreadable(const QList<CloudFolder::OtherFile>& files);

    ModelContext& m_context;
    CloudFolder m_folder;
    QString m_dataFolder;
    bool m_isLoaded = false;
    MirrorEntries m_entries;
    /// Records that the store has changed since they were last compared.
    QSet<RecordKey> m_touched;
    bool m_isStateStale = false;
    bool m_isOwnFileStale = true;
    std::optional<qint64> m_ownFileSize;
    /// The files that the last import could not read, by path, with their size and time of change then.
    QHash<QString, std::pair<qint64, QDateTime>> m_unreadable;
    QList<FileProblem> m_fileProblems;
};

} // namespace qm
