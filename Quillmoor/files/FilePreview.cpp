/*
 * Reads at most one byte more than the limit from a file and turns it into text, a note or both.
 * That extra byte tells a file cut short from one that just fits, and shows decode() whether the
 * cut splits a character.
 */
#include "Quillmoor/files/FilePreview.h"

#include "Quillmoor/files/FileTexts.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackend.h"
#include "QuillmoorSSH/files/FileBackendError.h"

namespace qm {

namespace {

constexpr qsizetype chunkSize = 32 << 10;
constexpr qsizetype binaryProbeSize = 8 << 10;

QByteArray readStart(FileBackend& backend, const QByteArray& path, qsizetype count)
{
    // Checked before opening, as reading from something like a pipe might not end.
    const FileEntry target = backend.statTarget(path);
    if (target.isSpecial())
        throw FileBackendError::notRegular(target.displayName());

    const std::unique_ptr<FileReader> reader = backend.openForReading(path);
    QByteArray data;
    while (data.size() < count) {
        // A read may return less than was asked for, so the next one starts at what has arrived;
        // an empty chunk ends the file.
        const QByteArray chunk = reader->read(data.size(), std::min(chunkSize, count - data.size()));
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    return data;
}

/// The data is the whole file, or else one byte more than the limit.
QString decode(QByteArrayView data)
{
    const qsizetype shown = std::min(data.size(), FilePreview::limit);
    const auto continuesCharacter = [&](qsizetype at) { return at < data.size() && (data[at] & 0xC0) == 0x80; };
    qsizetype whole = shown;
    // If the cut falls after the first byte of a three-byte character, the next byte is a
    // continuation, so `whole` steps back by one and drops the fragment. Three steps suffice, as
    // UTF-8 uses at most four bytes.
    while (shown - whole < 3 && continuesCharacter(whole))
        --whole;
    return data.first(whole).isValidUtf8() ? QString::fromUtf8(data.first(whole))
                                           : QString::fromLatin1(data.first(shown));
}

} // namespace

FilePreview FilePreview::read(FileBackend& backend, const QByteArray& path)
try {
    const QByteArray data = readStart(backend, path, limit + 1);
    if (data.left(binaryProbeSize).contains('\0'))
        return {.note = Tr::tr("Binärdatei, keine Textansicht.")};
    if (data.size() <= limit)
        return {decode(data)};
    return {decode(data), Tr::tr("Nur die ersten %1 werden angezeigt.").arg(FileTexts::byteCount(limit))};
} catch (const std::exception& error) {
    return {.note = describe(error)};
}

} // namespace qm
