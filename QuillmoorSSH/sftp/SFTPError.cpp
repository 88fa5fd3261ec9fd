/*
 * Turns the ways an SFTP request can fail into errors with a kind for the code and a text for the
 * user. Status codes from the server go through fromStatus(); the other kinds arise on this side.
 */
#include "QuillmoorSSH/sftp/SFTPError.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <array>

namespace qm {

namespace {

QString statusName(quint32 code)
{
    static constexpr std::array names{"OK",          "EOF",           "NO_SUCH_FILE",    "PERMISSION_DENIED", "FAILURE",
                                      "BAD_MESSAGE", "NO_CONNECTION", "CONNECTION_LOST", "OP_UNSUPPORTED"};
    // Code 4 gives "SSH_FX_FAILURE"; 9 is past the end of the table and gives "SSH_FX_9".
    return "SSH_FX_" + (code < names.size() ? QString(names[code]) : QString::number(code));
}

} // namespace

SFTPError SFTPError::fromStatus(quint32 code, const QString& message)
{
    // The server's own words win over the code's name, but codes 2 and 3 use neither.
    const QString reason = message.isEmpty() ? statusName(code) : message;
    switch (code) {
    case 1: return {Kind::endOfFile, reason};
    case 2: return {Kind::notFound, Tr::tr("nicht gefunden")};
    case 3: return {Kind::permissionDenied, Tr::tr("keine Berechtigung")};
    default: return {Kind::refused, reason};
    }
}

SFTPError SFTPError::malformed()
{
    return {Kind::malformed, Tr::tr("ungültige Antwort des Servers")};
}

SFTPError SFTPError::closed()
{
    return {Kind::closed, Tr::tr("Verbindung getrennt")};
}

SFTPError SFTPError::timeout()
{
    return {Kind::timeout, Tr::tr("keine Antwort")};
}

SFTPUnavailable::SFTPUnavailable()
    : Error(Tr::tr("SFTP auf diesem Server nicht verfügbar (keine Antwort auf die Subsystem-Anfrage)."))
{
}

} // namespace qm
