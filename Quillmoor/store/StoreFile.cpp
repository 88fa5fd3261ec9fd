/*
 * Keeps the records in SQLite by walking RecordFields for each type, so that the SQL, the bound
 * parameters and the decoded columns all follow one field order. The constructor checks the
 * schema's version, then creates what is absent. After that, read() fills a RecordSet from one
 * snapshot, while write() stores changed records and notes in one transaction. The notes form a
 * numbered queue: lastNoteNumber() gives a bound, and dropNotes() removes notes up to it in
 * portions.
 */
#include "Quillmoor/store/StoreFile.h"

#include "Quillmoor/store/RecordFields.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QByteArrayList>

namespace qm {

using sqlite::Statement;
using sqlite::Transaction;

namespace {

/// 1.0.0, with two digits each for the second and third number.
constexpr qint64 schemaVersion = 1'00'00;

/// How a field of a type is kept in a column.
template <typename T>
struct Column;

template <>
struct Column<QString> {
    static constexpr const char* type = "TEXT";
    static QString encode(const QString& value) { return value; }
    static QString decode(const Statement& row, int column) { return QString::fromUtf8(row.text(column)); }
};

// std::integral also admits bool: true is stored as 1, and any number but 0 reads back as true.
template <std::integral T>
struct Column<T> {
    static constexpr const char* type = "INTEGER";
    static qint64 encode(T value) { return value; }
    static T decode(const Statement& row, int column) { return row.integer(column); }
};

template <>
struct Column<double> {
    static constexpr const char* type = "REAL";
    static double encode(double value) { return value; }
    static double decode(const Statement& row, int column) { return row.real(column); }
};

template <>
struct Column<Date> : Column<double> {
    static double encode(Date value) { return value.seconds; }
    static Date decode(const Statement& row, int column) { return {row.real(column)}; }
};

template <>
struct Column<QUuid> : Column<QString> {
    static QString encode(const QUuid& id) { return uuidString(id); }
    // Text that is no UUID reads as the null id; it does not throw.
    static QUuid decode(const Statement& row, int column) { return QUuid::fromString(QLatin1String(row.text(column))); }
};

// The ids share one text column, separated by blanks. An empty list is stored as an empty text,
// and skipping empty parts turns that back into an empty list, not into one null id.
template <>
struct Column<QList<QUuid>> : Column<QString> {
    static QString encode(const QList<QUuid>& ids)
    {
        QStringList texts;
        for (const QUuid& id : ids)
            texts.append(uuidString(id));
        return texts.join(' ');
    }
    static QList<QUuid> decode(const Statement& row, int column)
    {
        QList<QUuid> ids;
        for (const auto text : QLatin1String(row.text(column)).tokenize(QLatin1String(" "), Qt::SkipEmptyParts))
            ids.append(QUuid::fromString(text));
        return ids;
    }
};

// The column type and encode() come from the inner type. Only reading needs a case for NULL here,
// since the bindField() overload for optionals handles it when writing.
template <typename T>
struct Column<std::optional<T>> : Column<T> {
    static std::optional<T> decode(const Statement& row, int column)
    {
        return row.isNull(column) ? std::nullopt : std::optional(Column<T>::decode(row, column));
    }
};

template <typename T>
void bindField(Statement& statement, int parameter, const T& value)
{
    statement.bind(parameter, Column<T>::encode(value));
}

template <typename T>
void bindField(Statement& statement, int parameter, const std::optional<T>& value)
{
    if (value)
        bindField(statement, parameter, *value);
    else
        statement.bind(parameter, nullptr);
}

/// The SQL with {table} filled in, and with each [pattern] repeated for every column, where it may use {name} and
/// {type}.
template <typename Record>
QByteArray sqlFor(QByteArray sql)
{
    const Record sample;
    // In "SELECT [{name}] FROM {table}" the bracket opens at 7 and closes at 14, so the length is
    // 8 and the pattern is the 6 characters between. For fields id and title, "[{name} =
    // excluded.{name}]" becomes "id = excluded.id, title = excluded.title". The loop ends when no
    // bracket is left, so a field's name must not contain one.
    for (qsizetype open = sql.indexOf('['); open >= 0; open = sql.indexOf('[')) {
        const qsizetype length = sql.indexOf(']') - open + 1;
        QByteArrayList columns;
        RecordFields<Record>::each(sample, [&]<typename T>(const char* name, const T&) {
            columns.append(sql.mid(open + 1, length - 2).replace("{name}", name).replace("{type}", Column<T>::type));
        });
        sql.replace(open, length, columns.join(", "));
    }
    return sql.replace("{table}", RecordFields<Record>::name);
}

template <typename Record>
void readTable(sqlite::Connection& connection, RecordTable<Record>& table)
{
    Statement rows(connection, sqlFor<Record>("SELECT [{name}] FROM {table} ORDER BY rowid"));
    // One record serves for all rows. Each visited field is assigned from every row, NULL
    // included, so no value carries over from the row before.
    Record record;
    while (rows.step()) {
        int column = 0;
        RecordFields<Record>::each(
            record, [&]<typename T>(const char*, T& field) { field = Column<T>::decode(rows, column++); });
        table.put(record);
    }
}

template <typename Record>
void writeTable(sqlite::Connection& connection, const RecordTable<Record>& table, const QList<RecordChange>& changes)
{
    // Without a change of this type, no statement is prepared for its table.
    if (std::ranges::find(changes, Record::kind, &RecordChange::kind) == changes.end())
        return;
    // An update in place keeps the rowid, and with it the order of the records.
    Statement put(connection, sqlFor<Record>("INSERT INTO {table} ([{name}]) VALUES ([?]) "
                                             "ON CONFLICT (id) DO UPDATE SET [{name} = excluded.{name}]"));
    Statement remove(connection, sqlFor<Record>("DELETE FROM {table} WHERE id = ?"));
    for (const RecordChange& change : changes) {
        if (change.kind != Record::kind)
            continue;
        // A change is used only for its kind and id; what happened is read off the table. A record
        // that is present is inserted or updated, one that is absent is deleted. The records must
        // therefore already be in their final state, and an id listed twice just repeats the same
        // write.
        if (const Record* record = table.find(change.id)) {
            int parameter = 0;
            RecordFields<Record>::each(*record,
                                       [&](const char*, const auto& field) { bindField(put, parameter++, field); });
            put.step();
        } else {
            bindField(remove, 0, change.id);
            remove.step();
        }
    }
}

} // namespace

StoreFile::StoreFile(const QString& path) : m_path(path), m_connection(path)
{
    // The version is checked before anything is written, so a file from a newer version is refused
    // before its journal mode or tables are touched.
    const qint64 version = storedSchemaVersion();
    if (version > schemaVersion)
        throw sqlite::Failure(Tr::tr("Sie stammt von einer neueren Version von Quillmoor."));
    // FULL, because a key's record must survive a power cut once the user was told that it is saved.
    m_connection.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
    // SQLite reports 0 for a database whose user_version was never set, which is how a new file is
    // told from an existing one.
    if (version == 0)
        createTables();
    // Runs at every opening, since a database that already has a version may still lack this
    // table.
    createNotesTable();
}

qint64 StoreFile::storedSchemaVersion()
{
    Statement version(m_connection, "PRAGMA user_version");
    return version.step() ? version.integer(0) : 0;
}

void StoreFile::createTables()
{
    // The version is set in the same transaction as the tables. If creation is cut short, the
    // version stays 0 and the next opening starts again.
    Transaction transaction(m_connection, Transaction::Mode::write);
    RecordSet().forEachTable([&]<typename Record>(const RecordTable<Record>&) {
        m_connection.execute(sqlFor<Record>("CREATE TABLE IF NOT EXISTS {table} ([{name} {type}], PRIMARY KEY (id))"));
    });
    m_connection.execute("PRAGMA user_version = " + QByteArray::number(schemaVersion));
    transaction.commit();
}

void StoreFile::createNotesTable()
{
    // A table that earlier versions neither know nor mind, so the schema's version stays. The number orders the
    // notes, and is never given twice.
    m_connection.execute(
        "CREATE TABLE IF NOT EXISTS notes (number INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL)");
}

RecordSet StoreFile::read()
{
    // Holds one read transaction over all tables, so that a write from another connection cannot
    // fall between two of them.
    const Transaction snapshot(m_connection, Transaction::Mode::read);
    RecordSet records;
    records.forEachTable([&](auto& table) { readTable(m_connection, table); });
    return records;
}

void StoreFile::write(const RecordSet& records, const QList<RecordChange>& changes, const QList<QByteArray>& notes)
{
    Transaction transaction(m_connection, Transaction::Mode::write);
    records.forEachTable([&](const auto& table) { writeTable(m_connection, table, changes); });
    if (!notes.isEmpty()) {
        Statement keep(m_connection, "INSERT INTO notes (line) VALUES (?)");
        for (const QByteArray& line : notes) {
            keep.bind(0, QByteArrayView(line));
            keep.step();
        }
    }
    transaction.commit();
    // Counted only after the commit: a write that throws leaves the revision as it was.
    ++m_revision;
}

QList<QByteArray> StoreFile::notes()
{
    QList<QByteArray> notes;
    Statement rows(m_connection, "SELECT line FROM notes ORDER BY number");
    while (rows.step())
        notes.append(rows.text(0).toByteArray());
    return notes;
}

qint64 StoreFile::lastNoteNumber()
{
    // An aggregate without GROUP BY gives one row even for an empty table, where max() is NULL and
    // coalesce makes it 0. Once all notes are dropped this is 0 again, although the numbering goes
    // on.
    Statement last(m_connection, "SELECT coalesce(max(number), 0) FROM notes");
    last.step();
    return last.integer(0);
}

bool StoreFile::dropNotes(qint64 upTo, qint64 most)
{
    Statement first(m_connection, "SELECT coalesce(min(number), 0) FROM notes");
    first.step();
    // With notes 5 to 20, upTo 12 and most 4, the bound is min(12, 5 + 4 - 1) = 8: notes 5 to 8
    // go, and 8 < 12 gives true. The next call starts at 9, reaches 12 and gives false.
    const qint64 bound = std::min(upTo, first.integer(0) + most - 1);
    Statement drop(m_connection, "DELETE FROM notes WHERE number <= ?");
    drop.bind(0, bound);
    drop.step();
    return bound < upTo;
}

} // namespace qm
