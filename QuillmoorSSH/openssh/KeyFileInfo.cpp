#include "QuillmoorSSH/openssh/KeyFileInfo.h"

#include "QuillmoorSSH/keys/Fingerprint.h"
#include "QuillmoorSSH/openssh/KeyContainer.h"

namespace qm {

KeyFileInfo::KeyFileInfo(QByteArrayView text)
{
    const KeyContainer container = KeyContainer::fromText(text);
    kind = container.kind();
    encrypted = container.isEncrypted();
    publicKeyOpenSSH = QString::fromLatin1(container.keyType() + ' ' + container.publicKey.toBase64());
    fingerprint = sha256Fingerprint(container.publicKey);
}

} // namespace qm
