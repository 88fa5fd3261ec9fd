#include "QuillmoorSSH/keys/Fingerprint.h"

#include <QCryptographicHash>

namespace qm {

QString sha256Fingerprint(QByteArrayView publicKeyBlob)
{
    const QByteArray digest = QCryptographicHash::hash(publicKeyBlob, QCryptographicHash::Sha256);
    return "SHA256:" + QString::fromLatin1(digest.toBase64(QByteArray::OmitTrailingEquals));
}

} // namespace qm
