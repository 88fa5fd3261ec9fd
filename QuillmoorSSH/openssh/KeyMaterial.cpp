#include "QuillmoorSSH/openssh/KeyMaterial.h"

#include "QuillmoorSSH/openssh/KeyPair.h"
#include "QuillmoorSSH/openssh/OpenSSHKeyFile.h"

namespace qm::KeyMaterial {

Key generateEd25519(const QString& comment)
{
    return probe(OpenSSHKeyFile::write(KeyPair::generateEd25519(comment)));
}

Key probe(const Secret& text, const std::optional<Secret>& passphrase)
{
    const KeyFileInfo info(text.view());
    const PrivateKeyMaterial material{info.kind, text, info.encrypted ? passphrase : std::nullopt};
    OpenSSHKeyFile::decrypt(material);
    return {material, info};
}

} // namespace qm::KeyMaterial
