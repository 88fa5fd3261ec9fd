#pragma once

#include "Quillmoor/store/RecordSet.h"
#include "Quillmoor/store/Sqlite.h"

namespace qm {

/// The records in SQLite: a table for each type and a column for each field. Everything throws sqlite::Failure.
class StoreFile {
public:
    /// Opens the database and gives a new one its tables.
    explicit StoreFile(const QString& path);

    RecordSet read();

    /// Writes the changed records as they are in `records`, and the notes: all of them, or none.
    void write(const RecordSet& records, const QList<RecordChange>& changes, const QList<QByteArray>& notes = {});

    /// The notes kept, the latest last.
    QList<QByteArray> notes();
    /// The number of the latest note kept, or 0.
    qint64 lastNoteNumber();
    /// Drops the oldest notes up to that number, at most so many; those kept after it stay. Gives whether some of
    /// those up to it are left.
    bool dropNotes(qint64 upTo, qint64 most);

    const QString& path() const { return m_path; }

    /// Differs after every write through this object.
    quint64 revision() const { return m_revision; }

private:
    qint64 storedSchemaVersion();
    void createTables();
    void createNotesTable();

    QString m_path;
    sqlite::Connection m_connection;
    quint64 m_revision = 0;
};

} // namespace qm
