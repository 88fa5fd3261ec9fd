#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// A file operation failed. The text is the item's name or the operation, ": " and the reason.
class FileBackendError : public Error {
public:
    enum class Kind { notFound, permissionDenied, connectionLost, other };

    FileBackendError(const QString& label, const QString& reason, Kind kind = Kind::other);

    /// For a pipe, a socket or a device where a file was expected.
    static FileBackendError notRegular(const QString& label);

    Kind kind() const { return m_kind; }
    /// The same failure, told of another item.
    FileBackendError about(const QString& label) const { return {label, m_reason, m_kind}; }

private:
    QString m_reason;
    Kind m_kind;
};

/// Whether an error of a backend means that the server is gone or has stopped answering.
bool isConnectionLoss(const std::exception& error);

} // namespace qm
