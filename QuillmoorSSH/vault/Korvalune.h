#pragma once

#include "QuillmoorSSH/keys/Argon2id.h"
#include "QuillmoorSSH/vault/KorvaluneError.h"
#include "QuillmoorSSH/vault/VaultPayload.h"

/// The encrypted export file:
///
///     "KORVALUNE\n" | header length (32 bits, big-endian) | JSON header | nonce (12) | ciphertext | tag (16)
///
/// The payload is encrypted with AES-256-GCM under an Argon2id key, and all that stands before the nonce is
/// authenticated with it. Any thread may call these; seal() and open() are slow. They throw KorvaluneError or KDFError.
namespace qm::Korvalune {

inline constexpr const char* fileExtension = "korvalune";

/// What a file tells without its password. None of it is verified until the file has been opened.
struct Header {
    qint64 version = 1;
    QString kdf = QStringLiteral("argon2id");
    Argon2id::Parameters argon2;
    QByteArray salt;
    QString cipher = QStringLiteral("aes-256-gcm");
    Date created;
    QString device;
    VaultContents contents;

    bool operator==(const Header&) const = default;
};

QByteArray seal(const VaultPayload& payload, const Secret& password, const Argon2id::Parameters& parameters = {});
Header readHeader(QByteArrayView file);
VaultPayload open(QByteArrayView file, const Secret& password);

/// The bytes of an export file. Any other file is refused after its first bytes, and one over 256 MiB by its size; also
/// throws FileError.
QByteArray readFile(const QString& path);

} // namespace qm::Korvalune
