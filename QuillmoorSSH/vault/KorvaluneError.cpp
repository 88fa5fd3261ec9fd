/*
 * Turns each kind of failure into the German message that the exception carries, with the detail
 * filled in for the two kinds that have one.
 */
#include "QuillmoorSSH/vault/KorvaluneError.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

QString textOf(KorvaluneError::Kind kind, const QString& detail)
{
    using enum KorvaluneError::Kind;
    // Without a default branch, the compiler can warn about a kind that has no text.
    switch (kind) {
    case unsupportedVersion:
        return Tr::tr("Die Datei stammt aus einer neueren Quillmoor-Version (Format %1).").arg(detail);
    case damaged: return Tr::tr("Datei beschädigt (%1).").arg(detail);
    case notAVault: return Tr::tr("Keine Quillmoor-Exportdatei (.korvalune).");
    case unacceptableParameters:
        return Tr::tr("Die Datei verlangt ungewöhnliche Schlüsselparameter und wird nicht geöffnet.");
    // The tag check fails alike for a wrong password and for altered bytes, so one text covers
    // both.
    case wrongPasswordOrDamaged: return Tr::tr("Passwort falsch oder Datei beschädigt.");
    case emptyPassword: return Tr::tr("Bitte ein Passwort eingeben.");
    }
    Q_UNREACHABLE();
}

} // namespace

KorvaluneError::KorvaluneError(Kind kind, const QString& detail) : Error(textOf(kind, detail)), m_kind(kind) {}

} // namespace qm
