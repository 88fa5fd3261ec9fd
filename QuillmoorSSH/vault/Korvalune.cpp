/*
 * Seals a vault payload into an encrypted file, opens it again, and reads its header without a
 * password. Everything before the nonce goes to the cipher as authenticated data, so open() uses
 * those bytes as they stand in the file and does not encode the header anew. parseContainer()
 * makes the checks that readHeader() and open() share, ahead of the slow key derivation.
 * readFile() supplies the bytes, with checks of its own on the magic and the size.
 */
#include "QuillmoorSSH/vault/Korvalune.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/keys/Cipher.h"
#include "QuillmoorSSH/keys/RandomBytes.h"
#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm::Korvalune {
namespace {

using Kind = KorvaluneError::Kind;

constexpr QByteArrayView magic = "KORVALUNE\n";
constexpr qsizetype lengthSize = 4;
// Bounds the JSON that is parsed before anything has been authenticated.
constexpr qsizetype longestHeader = 65'536;
// The length of a new salt and the least that a file may have; a longer one is accepted.
constexpr qsizetype saltSize = 16;
constexpr qsizetype nonceSize = 12;
constexpr qint64 newestVersion = 1;
constexpr qint64 longestFile = 256 << 20;
constexpr qsizetype pieceSize = 1 << 20;

// The views lead into the bytes of the file, which must outlive the container.
struct Container {
    Header header;
    /// The magic, the length and the header as they stand in the file.
    QByteArrayView prefix;
    QByteArrayView nonce;
    /// The ciphertext and its tag.
    QByteArrayView message;
};

KorvaluneError damagedHeader()
{
    return KorvaluneError(Kind::damaged, Tr::tr("Kopf"));
}

void refuseNewer(qint64 version)
{
    if (version > newestVersion)
        throw KorvaluneError(Kind::unsupportedVersion, QString::number(version));
}

void refuseEmpty(const Secret& password)
{
    if (password.isEmpty())
        throw KorvaluneError(Kind::emptyPassword);
}

Cipher cipherFor(const Secret& key, QByteArrayView nonce, QByteArrayView prefix)
{
    return {"AES-256-GCM", key.view(), nonce, prefix};
}

QByteArray encodeHeader(const Header& header)
{
    Json object;
    object["version"] = header.version;
    object["kdf"] = header.kdf;
    object["argon2"] = header.argon2.toJson();
    object["salt"] = header.salt.toBase64().toStdString();
    object["cipher"] = header.cipher;
    object["created"] = header.created;
    object["device"] = header.device;
    object["contents"] = contentsToJson(header.contents);
    return json::dump(object);
}

QByteArray decodeSalt(const QString& text)
{
    const auto salt = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length check refuses missing padding: 16 bytes make 24 characters, and without the two
    // padding signs 22 % 4 is 2.
    if (!salt || text.size() % 4 != 0)
        throw damagedHeader();
    return *salt;
}

Header decodeHeader(QByteArrayView text)
{
    try {
        const Json object = json::parse(text);
        Header header;
        // First of all, since the rest of a newer header may have any shape.
        header.version = json::field<qint64>(object, "version");
        refuseNewer(header.version);
        header.kdf = json::field<QString>(object, "kdf");
        header.argon2 = json::field<Argon2id::Parameters>(object, "argon2");
        header.salt = decodeSalt(json::field<QString>(object, "salt"));
        header.cipher = json::field<QString>(object, "cipher");
        header.created = json::field<Date>(object, "created");
        header.device = json::field<QString>(object, "device");
        header.contents = contentsFromJson(json::member(object, "contents"));
        return header;
    } catch (const JsonError&) {
        // The KorvaluneError of refuseNewer() or decodeSalt() is not caught here and keeps its own
        // kind.
        throw damagedHeader();
    }
}

Container parseContainer(QByteArrayView file)
{
    if (file.size() <= magic.size() + lengthSize || !file.startsWith(magic))
        throw KorvaluneError(Kind::notAVault);
    WireReader reader(file.sliced(magic.size()));
    const qsizetype length = reader.uint32();
    // Checked before anything is cut off: after a length of 300, at least 300 + 12 + 16 = 328
    // bytes must follow.
    if (length == 0 || length > longestHeader || reader.rest().size() < length + nonceSize + Cipher::gcmTagSize)
        throw damagedHeader();

    const Header header = decodeHeader(reader.bytes(length));
    // A default Header names the one derivation and the one cipher that are supported.
    if (const Header known; header.kdf != known.kdf || header.cipher != known.cipher || header.salt.size() < saltSize)
        throw KorvaluneError(Kind::damaged, Tr::tr("Verfahren"));
    // The file sets the time and memory that the derivation takes, so its parameters are judged
    // before any key is derived.
    if (!header.argon2.areAcceptable())
        throw KorvaluneError(Kind::unacceptableParameters);
    // Braces evaluate from left to right, and the order matters: the prefix is measured while the
    // reader stands at the nonce. In a file of 1,000 bytes with a header of 300, 686 are left, so
    // the prefix has 314, the nonce takes 12 and the message has 674.
    return {header, file.chopped(reader.rest().size()), reader.bytes(nonceSize), reader.rest()};
}

} // namespace

QByteArray seal(const VaultPayload& payload, const Secret& password, const Argon2id::Parameters& parameters)
{
    refuseEmpty(password);
    const Header header{.argon2 = parameters,
                        .salt = randomBytes(saltSize),
                        .created = payload.exportedAt,
                        .device = payload.device,
                        .contents = payload.contents};
    // The same bytes are written to the file and authenticated; a difference of one byte would
    // make the file impossible to open.
    const QByteArray prefix = WireWriter().bytes(magic).string(encodeHeader(header)).take();
    const Secret key = Argon2id::deriveKey(password, header.salt, parameters);
    // GCM loses its protection when a nonce is used twice with one key, so each sealing draws a
    // new one, as it does a new salt.
    const QByteArray nonce = randomBytes(nonceSize);
    return prefix + nonce + cipherFor(key, nonce, prefix).encrypt(payload.encode().view());
}

Header readHeader(QByteArrayView file)
{
    return parseContainer(file).header;
}

VaultPayload open(QByteArrayView file, const Secret& password)
{
    refuseEmpty(password);
    const Container container = parseContainer(file);
    const Secret key = Argon2id::deriveKey(password, container.header.salt, container.header.argon2);

    // The text is read as it is decrypted, a piece at a time, so that a large file is not held twice; but none of it
    // counts until the tag has been checked at the end.
    Cipher::Decryption decryption(cipherFor(key, container.nonce, container.prefix));
    const QByteArrayView ciphertext = container.message.chopped(Cipher::gcmTagSize);
    Secret piece = Secret::zeros(std::min(pieceSize, ciphertext.size()));
    qsizetype offset = 0;
    // Each call overwrites the same buffer, so a view is good only until the next call. A
    // ciphertext of 2.5 MiB comes in pieces of 1, 1 and 0.5 MiB, and after that the view is empty.
    const std::function<QByteArrayView()> next = [&] {
        const qsizetype size = std::min(pieceSize, ciphertext.size() - offset);
        decryption.update(ciphertext.sliced(offset, size), piece.data());
        offset += size;
        return QByteArrayView(piece.data(), size);
    };
    std::optional<VaultPayload> payload;
    // A wrong password yields garbage that fails to parse. The error is held back until the tag is
    // known: a bad tag then reports the password or damage, a good one damaged contents.
    try {
        payload = VaultPayload::decode(next);
    } catch (const JsonError&) {
    }
    // Decoding may stop early, but the tag covers the whole ciphertext, so the rest has to be
    // decrypted too.
    while (offset < ciphertext.size())
        next();
    if (!decryption.finish(container.message.last(Cipher::gcmTagSize)))
        throw KorvaluneError(Kind::wrongPasswordOrDamaged);
    if (!payload)
        throw KorvaluneError(Kind::damaged, Tr::tr("Inhalt"));
    refuseNewer(payload->format);
    return std::move(*payload);
}

QByteArray readFile(const QString& path)
{
    const UniqueFd file = openRegularFile(path);
    if (QByteArrayView(readUpTo(file, magic.size(), path)) != magic)
        throw KorvaluneError(Kind::notAVault);
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        throw FileError(path, errno);
    if (status.st_size > longestFile)
        throw FileError(path, EFBIG);

    // In one piece of the size the file has now: a buffer that grows as it fills takes up to twice that.
    QByteArray bytes(std::max(qsizetype(status.st_size), magic.size()), Qt::Uninitialized);
    // The check above has already read the magic from the descriptor, so it is put back by hand
    // and reading goes on behind it.
    std::memcpy(bytes.data(), magic.data(), magic.size());
    qsizetype held = magic.size();
    while (held < bytes.size()) {
        const ssize_t got = TEMP_FAILURE_RETRY(::read(file.get(), bytes.data() + held, bytes.size() - held));
        if (got < 0)
            throw FileError(path, errno);
        // The file has shrunk since its size was taken; the buffer is cut below to what was read.
        // Bytes added since then are not read.
        if (got == 0)
            break;
        held += got;
    }
    bytes.truncate(held);
    return bytes;
}

} // namespace qm::Korvalune
