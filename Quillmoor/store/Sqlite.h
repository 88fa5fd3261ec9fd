#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

/// The little of SQLite that the store needs.
namespace qm::sqlite {

/// The text is only the reason; the caller knows what was being tried.
class Failure : public Error {
public:
    using Error::Error;
};

class Connection {
public:
    /// Opens or creates the file; ":memory:" names a database without one.
    explicit Connection(const QString& path);

    void execute(const QByteArray& sql);

private:
    friend class Statement;
    friend class Transaction;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_handle;
};

/// Parameters and columns both count from 0.
class Statement {
public:
    Statement(Connection& connection, const QByteArray& sql);

    void bind(int parameter, std::nullptr_t);
    void bind(int parameter, qint64 value);
    void bind(int parameter, double value);
    void bind(int parameter, const QString& value);
    /// Text that is UTF-8 already.
    void bind(int parameter, QByteArrayView utf8);

    /// Moves to the next row. After the last it gives false and is ready to run again.
    bool step();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    /// UTF-8, valid until the next step.
    QByteArrayView text(int column) const;

private:
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_handle;
};

/// Rolls back unless it is committed.
class Transaction {
public:
    enum class Mode { read, write };

    Transaction(Connection& connection, Mode mode);
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    void commit();

private:
    Connection& m_connection;
    bool m_committed = false;
};

} // namespace qm::sqlite
