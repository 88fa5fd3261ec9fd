/*
 * Builds the errors of file operations and tells which errors mean a lost connection. The reason
 * is kept apart from the full text so that about() can put another label before it.
 */
#include "QuillmoorSSH/files/FileBackendError.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/HardTimeout.h"

namespace qm {

FileBackendError::FileBackendError(const QString& label, const QString& reason, Kind kind)
    : Error(label + ": " + reason),
      m_reason(reason),
      m_kind(kind)
{
}

FileBackendError FileBackendError::notRegular(const QString& label)
{
    return {label, Tr::tr("Keine reguläre Datei")};
}

bool isConnectionLoss(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const FileBackendError*>(&error))
        return failure->kind() == FileBackendError::Kind::connectionLost;
    // A silent server shows as OperationTimeout, which is no FileBackendError and has no kind to
    // ask for.
    return dynamic_cast<const OperationTimeout*>(&error);
}

} // namespace qm
