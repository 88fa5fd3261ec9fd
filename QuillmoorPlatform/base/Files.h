#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/UniqueFd.h"

#include <QByteArray>
#include <QString>

namespace qm {

/// A local file could not be read or written. The text is its name, ": " and the reason.
class FileError : public Error {
public:
    FileError(const QString& path, int code);
    FileError(const QString& path, int code, const QString& reason);

    /// The errno value.
    int code() const { return m_code; }
    /// The text without the file's name, for where the name shows already.
    const QString& reason() const { return m_reason; }

private:
    int m_code;
    QString m_reason;
};

/// Opens a regular file for reading. Anything else is refused: a pipe would block for ever.
UniqueFd openRegularFile(const QString& path);

/// Reads on from an open file until it ends or `count` bytes have come. The path only names it in errors.
QByteArray readUpTo(const UniqueFd& file, qint64 count, const QString& path);

/// The whole of a regular file; one that is longer than `limit` is refused.
QByteArray readRegularFile(const QString& path, qint64 limit = 64 << 20);

/// Replaces the file in one step, so that it is never seen half written nor with a wider mode.
void writeAtomically(const QString& path, QByteArrayView contents, unsigned mode = 0600);

} // namespace qm
