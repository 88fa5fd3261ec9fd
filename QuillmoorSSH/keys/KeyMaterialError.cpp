#include "QuillmoorSSH/keys/KeyMaterialError.h"

#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

QString textOf(KeyMaterialError::Kind kind, const QString& detail)
{
    using enum KeyMaterialError::Kind;
    switch (kind) {
    case unsupportedType: return Tr::tr("Key-Typ %1 wird nicht unterstützt (nur Ed25519 und RSA).").arg(detail);
    case unsupportedCipher:
        return Tr::tr("Key-Verschlüsselung %1 wird nicht unterstützt. Bitte mit `ssh-keygen -p -f <datei>` umwandeln.")
            .arg(detail);
    case malformed: return Tr::tr("Key-Datei beschädigt (%1).").arg(detail);
    case notOpenSSHFormat:
        return Tr::tr("Kein OpenSSH-Key. Altes PEM-Format bitte mit `ssh-keygen -p -f <datei>` umwandeln.");
    case passphraseRequired: return Tr::tr("Der Key ist mit einer Passphrase geschützt.");
    case wrongPassphrase: return Tr::tr("Passphrase falsch.");
    }
    Q_UNREACHABLE();
}

QString printable(const QByteArray& name)
{
    return QString::fromLatin1(name.left(64).toPercentEncoding("@"));
}

} // namespace

KeyMaterialError::KeyMaterialError(Kind kind, const QString& detail) : Error(textOf(kind, detail)), m_kind(kind) {}

KeyMaterialError KeyMaterialError::unsupportedType(const QByteArray& name)
{
    return KeyMaterialError(Kind::unsupportedType, printable(name));
}

KeyMaterialError KeyMaterialError::unsupportedCipher(const QByteArray& name)
{
    return KeyMaterialError(Kind::unsupportedCipher, printable(name));
}

KeyMaterialError KeyMaterialError::malformed(const QString& detail)
{
    return KeyMaterialError(Kind::malformed, detail);
}

} // namespace qm
