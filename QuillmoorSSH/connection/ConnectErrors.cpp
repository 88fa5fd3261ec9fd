#include "QuillmoorSSH/connection/ConnectErrors.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <cerrno>

namespace qm {

namespace {

QString mismatchText(const QString& host, const QStringList& stored, const HostKeyInfo& presented, bool conflict)
{
    if (conflict) {
        return Tr::tr("WIDERSPRÜCHLICHE HOST-KEYS für %1 (von verschiedenen Geräten bestätigt): %2. Verbindung "
                      "gesperrt. Unter Known Hosts den falschen Eintrag löschen.")
            .arg(host, stored.join(", "));
    }
    return Tr::tr("HOST-KEY GEÄNDERT bei %1: gespeichert %2, erhalten %3 %4. Verbindung gesperrt.")
        .arg(host, stored.isEmpty() ? Tr::tr("(unlesbar)") : stored.join(", "), presented.type, presented.fingerprint);
}

} // namespace

ConnectFailure::ConnectFailure(Kind kind, const QString& description) : Error(description), m_kind(kind) {}

ConnectFailure ConnectFailure::loginRefused()
{
    return {Kind::loginRefused, Tr::tr("Anmeldung abgelehnt (Key/Passwort passt nicht). Beim Secure-Enclave-Key: "
                                       "Steht der öffentliche Schlüssel dieses Geräts in authorized_keys?")};
}

ConnectFailure ConnectFailure::noCommonAlgorithms(bool legacyAlgorithms)
{
    if (legacyAlgorithms)
        return {Kind::noCommonAlgorithms, Tr::tr("Keine gemeinsamen Algorithmen, auch nicht im Legacy-Modus.")};
    return {Kind::noCommonAlgorithms,
            Tr::tr("Keine gemeinsamen Algorithmen. Am Host „Legacy-Algorithmen“ einschalten (für ältere Geräte).")};
}

ConnectFailure ConnectFailure::timeout()
{
    return {Kind::timeout, Tr::tr("Zeitüberschreitung beim Verbinden.")};
}

ConnectFailure ConnectFailure::cancelled()
{
    return {Kind::cancelled, Tr::tr("Abgebrochen.")};
}

ConnectFailure ConnectFailure::fromSystem(int code)
{
    switch (code) {
    case ETIMEDOUT: return timeout();
    case ECONNREFUSED: return {Kind::connectionRefused, Tr::tr("Verbindung abgelehnt (Port zu?).")};
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return {Kind::noRoute,
                Tr::tr("Kein Weg zum Host. Liegt er im lokalen Netz, blockiert macOS vermutlich den Zugriff: "
                       "Systemeinstellungen → Datenschutz & Sicherheit → Lokales Netzwerk → Quillmoor einschalten.")};
    default: return other(Tr::tr("Verbindung fehlgeschlagen: %1").arg(systemErrorText(code)));
    }
}

ConnectFailure ConnectFailure::other(const QString& description)
{
    return {Kind::other, description};
}

HostKeyMismatch::HostKeyMismatch(QString host, QStringList storedFingerprints, HostKeyInfo presented, bool conflict)
    : Error(mismatchText(host, storedFingerprints, presented, conflict)),
      host(std::move(host)),
      storedFingerprints(std::move(storedFingerprints)),
      presented(std::move(presented)),
      conflict(conflict)
{
}

HostKeyRejected::HostKeyRejected(HostKeyInfo presented)
    : Error(Tr::tr("Host-Key nicht bestätigt.")),
      presented(std::move(presented))
{
}

ConnectionLost::ConnectionLost() : Error(Tr::tr("Verbindung verloren.")) {}

ChannelRefused::ChannelRefused() : Error(Tr::tr("Der Server hat die Sitzung abgelehnt.")) {}

} // namespace qm
