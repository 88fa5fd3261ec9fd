/*
 * Wraps SQLite's handles so that they are released with their objects and errors are thrown as
 * Failure. Statements are prepared on a Connection, bound and then stepped row by row; a
 * Transaction groups what runs while it lives. The connection has to outlive both: sqlite3_close
 * refuses while a statement is left, and Transaction keeps a reference.
 */
#include "Quillmoor/store/Sqlite.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <sqlite3.h>

namespace qm::sqlite {

namespace {

QString reasonFor(int code, sqlite3* handle)
{
    switch (code) {
    case SQLITE_BUSY: return Tr::tr("Ein anderes Programm hält die Datenbank gesperrt.");
    case SQLITE_FULL: return Tr::tr("Der Datenträger ist voll.");
    case SQLITE_READONLY: return Tr::tr("Die Datenbank ist schreibgeschützt.");
    case SQLITE_CANTOPEN: return Tr::tr("Die Datei ist nicht zugänglich.");
    case SQLITE_IOERR: return Tr::tr("Ein-/Ausgabefehler.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Tr::tr("Die Datei ist beschädigt.");
    default: return QString::fromUtf8(sqlite3_errmsg(handle));
    }
}

void check(int code, sqlite3* handle)
{
    if (code != SQLITE_OK)
        throw Failure(reasonFor(code, handle));
}

void check(int code, sqlite3_stmt* statement)
{
    check(code, sqlite3_db_handle(statement));
}

} // namespace

Connection::Connection(const QString& path) : m_handle(nullptr, sqlite3_close)
{
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually gives a handle even when opening fails. It is taken over before the check, so
    // that a throw still closes it.
    m_handle.reset(handle);
    check(code, handle);
    sqlite3_busy_timeout(handle, 1000);
}

void Connection::execute(const QByteArray& sql)
{
    check(sqlite3_exec(m_handle.get(), sql.constData(), nullptr, nullptr, nullptr), m_handle.get());
}

Statement::Statement(Connection& connection, const QByteArray& sql) : m_handle(nullptr, sqlite3_finalize)
{
    sqlite3_stmt* handle = nullptr;
    check(sqlite3_prepare_v2(connection.m_handle.get(), sql.constData(), -1, &handle, nullptr),
          connection.m_handle.get());
    m_handle.reset(handle);
}

void Statement::bind(int parameter, std::nullptr_t)
{
    // SQLite counts parameters from 1, so parameter 0 here is its 1. It accepts a new value only
    // before the first step or once step() has given false; the reset there keeps the values
    // bound.
    check(sqlite3_bind_null(m_handle.get(), parameter + 1), m_handle.get());
}

void Statement::bind(int parameter, qint64 value)
{
    check(sqlite3_bind_int64(m_handle.get(), parameter + 1, value), m_handle.get());
}

void Statement::bind(int parameter, double value)
{
    check(sqlite3_bind_double(m_handle.get(), parameter + 1, value), m_handle.get());
}

void Statement::bind(int parameter, const QString& value)
{
    bind(parameter, QByteArrayView(value.toUtf8()));
}

void Statement::bind(int parameter, QByteArrayView utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once: the QString overload passes a temporary
    // that is gone before the statement runs.
    check(sqlite3_bind_text64(m_handle.get(), parameter + 1, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          m_handle.get());
}

bool Statement::step()
{
    if (sqlite3_step(m_handle.get()) == SQLITE_ROW)
        return true;
    // The reset repeats the error of the step, if there was one.
    check(sqlite3_reset(m_handle.get()), m_handle.get());
    return false;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_handle.get(), column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_handle.get(), column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_handle.get(), column);
}

QByteArrayView Statement::text(int column) const
{
    // The text is fetched before its length, since fetching may convert the value and so change
    // the number of bytes.
    const unsigned char* start = sqlite3_column_text(m_handle.get(), column);
    return {start, sqlite3_column_bytes(m_handle.get(), column)};
}

Transaction::Transaction(Connection& connection, Mode mode) : m_connection(connection)
{
    // BEGIN IMMEDIATE asks for the write lock now, so a locked database shows here rather than at
    // the first write.
    connection.execute(mode == Mode::write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    // After some errors SQLite has rolled back by itself, so this one may fail.
    if (!m_committed)
        sqlite3_exec(m_connection.m_handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    // When COMMIT fails, execute() throws before the flag is set, and the destructor rolls back.
    m_connection.execute("COMMIT");
    m_committed = true;
}

} // namespace qm::sqlite
