#pragma once

#include <QByteArrayView>
#include <QString>

namespace qm {

/// "SHA256:" and the unpadded base64 digest of a public key in wire form, as ssh-keygen -l shows it.
QString sha256Fingerprint(QByteArrayView publicKeyBlob);

} // namespace qm
