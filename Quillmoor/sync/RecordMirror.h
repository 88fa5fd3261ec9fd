#pragma once

#include "Quillmoor/sync/ChangeStamp.h"
#include "Quillmoor/sync/CloudFolder.h"

#include <QCoroTask>
#include <QMap>

namespace qm {

class ModelContext;

/// Mirrors the records of a store through the cloud folder.
///
/// It remembers in the data folder the last state it saw of each record with the stamp of its last change, and writes
/// that whole list as this device's file. Deleted records stay in the list as marks, so that a deletion travels like
/// any other change. What other devices' files hold is taken in where its stamp is later; a file that is missing,
/// emptied or damaged deletes nothing.
class RecordMirror {
public:
    /// Throws FileError or JsonError when what it remembers cannot be read.
    RecordMirror(ModelContext& context, const QString& dataFolder);

    /// Stamps what changed in the store since the last look and writes this device's file, when the folder can be
    /// used. Throws FileError.
    void exportChanges();

    /// Takes in the later changes of the other devices. Returns whether the store changed. Throws FileError or
    /// StoreError.
    bool importChanges();

    /// Both, and a merge of the duplicates that came in. Returns whether the store changed. Throws like them.
    QCoro::Task<bool> exchange();

    const CloudFolder& folder() const { return m_folder; }

private:
    /// The fields of a record as it was last seen, or none for a deleted one.
    struct Entry {
        ChangeStamp stamp;
        std::optional<Json> fields;
    };

    /// Gives every record that differs from what was seen last a new stamp. Returns whether there was one.
    bool noteLocalChanges();
    void saveState() const;
    QByteArray serialized() const;
    QMap<QString, Entry> readIncoming() const;

    ModelContext& m_context;
    CloudFolder m_folder;
    QString m_statePath;
    QMap<QString, Entry> m_entries;
};

} // namespace qm
