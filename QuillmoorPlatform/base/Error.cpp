/*
 * Holds the error text twice, as QString for display and as UTF-8 for `what()`, and turns errno
 * values into text for the user. `describe` reads `what()` back as UTF-8, so the umlauts of the
 * application's own errors survive.
 */
#include "QuillmoorPlatform/base/Error.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <cerrno>

namespace qm {

// m_utf8 is built from m_description, not from the moved-from parameter, which relies on the order
// the members are declared in. `what()` can then return a pointer without allocating.
Error::Error(QString description) : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}

QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

QString systemErrorText(int code)
{
    switch (code) {
    case EPERM: return Tr::tr("Vorgang nicht erlaubt");
    case ENOENT: return Tr::tr("Datei oder Ordner nicht gefunden");
    case EIO: return Tr::tr("Ein-/Ausgabefehler");
    case EACCES: return Tr::tr("Keine Berechtigung");
    case EBUSY: return Tr::tr("Wird gerade verwendet");
    case EEXIST: return Tr::tr("Existiert bereits");
    case EXDEV: return Tr::tr("Quelle und Ziel liegen auf verschiedenen Dateisystemen");
    case ENOTDIR: return Tr::tr("Ist kein Ordner");
    case EISDIR: return Tr::tr("Ist ein Ordner");
    case EINVAL: return Tr::tr("Ungültige Angabe");
    case EMFILE:
    case ENFILE: return Tr::tr("Zu viele offene Dateien");
    case EFBIG: return Tr::tr("Datei zu groß");
    case ENOSPC: return Tr::tr("Kein Speicherplatz mehr frei");
    case EROFS: return Tr::tr("Das Dateisystem ist schreibgeschützt");
    case ENAMETOOLONG: return Tr::tr("Name zu lang");
    case ENOTEMPTY: return Tr::tr("Der Ordner ist nicht leer");
    case ELOOP: return Tr::tr("Zu viele Verknüpfungen hintereinander");
    case EDQUOT: return Tr::tr("Speicherkontingent überschritten");
    // Codes without a case get Qt's own text.
    default: return qt_error_string(code);
    }
}

} // namespace qm
