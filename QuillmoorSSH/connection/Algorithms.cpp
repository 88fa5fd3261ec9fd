#include "QuillmoorSSH/connection/Algorithms.h"

#include <QByteArrayList>

#include <algorithm>

namespace qm {

Algorithms Algorithms::offer(const QList<HostKeyInfo>& storedKeys, bool legacy)
{
    QByteArrayList signatures{"ssh-ed25519",         "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384",
                              "ecdsa-sha2-nistp521", "rsa-sha2-512",        "rsa-sha2-256"};
    Algorithms offer{
        .keyExchanges = "curve25519-sha256,curve25519-sha256@libssh.org,"
                        "ecdh-sha2-nistp256,ecdh-sha2-nistp384,ecdh-sha2-nistp521,"
                        "diffie-hellman-group16-sha512,diffie-hellman-group18-sha512,"
                        "diffie-hellman-group-exchange-sha256,diffie-hellman-group14-sha256",
        // AES-GCM runs in the processor's own instructions and is the fastest by far.
        .ciphers = "aes128-gcm@openssh.com,aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,"
                   "aes128-ctr,aes192-ctr,aes256-ctr",
        .macs = "hmac-sha2-256-etm@openssh.com,hmac-sha2-512-etm@openssh.com,hmac-sha2-256,hmac-sha2-512",
    };
    if (legacy) {
        offer.keyExchanges += ",diffie-hellman-group14-sha1";
        offer.macs += ",hmac-sha1";
        signatures += "ssh-rsa";
    }
    offer.userKeys = signatures.join(',');

    std::ranges::stable_partition(signatures, [&](const QByteArray& signature) {
        const QString keyType = signature.startsWith("rsa-") ? "ssh-rsa" : signature;
        return std::ranges::count(storedKeys, keyType, &HostKeyInfo::type) > 0;
    });
    offer.hostKeys = signatures.join(',');
    return offer;
}

} // namespace qm
