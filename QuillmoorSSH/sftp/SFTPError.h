#pragma once

#include "QuillmoorPlatform/base/Error.h"

namespace qm {

/// An SFTP request failed. The text is the bare reason.
class SFTPError : public Error {
public:
    enum class Kind { endOfFile, notFound, permissionDenied, refused, malformed, closed, timeout };

    /// For a status reply other than success.
    static SFTPError fromStatus(quint32 code, const QString& message);
    static SFTPError malformed();
    static SFTPError closed();
    static SFTPError timeout();

    Kind kind() const { return m_kind; }

private:
    SFTPError(Kind kind, const QString& reason) : Error(reason), m_kind(kind) {}

    Kind m_kind;
};

/// The server does not answer the request for its SFTP subsystem.
class SFTPUnavailable : public Error {
public:
    SFTPUnavailable();
};

} // namespace qm
