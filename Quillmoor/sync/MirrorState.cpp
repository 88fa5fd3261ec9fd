/*
 * Stores what sync knows of each record, its stamp and a digest of its fields, as a text file with
 * a header and one line per record. lineOf() and parseLine() are each other's inverse and must
 * change together. read() prefers this file and otherwise converts the older JSON one, which
 * write() removes once the new file is in place.
 */
#include "Quillmoor/sync/MirrorState.h"

#include "Quillmoor/sync/RecordJson.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"

#include <QDir>

#include <malloc.h>

#include <cerrno>
#include <cmath>

namespace qm {

namespace {

constexpr auto header = "quillmoor sync state 2";

QString statePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath("sync-records.state");
}

/// Where earlier versions kept each record whole.
QString wholeRecordsPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath("sync-records.json");
}

/// A record's fields that cannot be read give a digest that no record has, so that the record is stamped anew.
template <typename T>
RecordDigest digestOfFields(const Json& fields)
{
    try {
        return RecordDigest::of(recordJson::decode<T>(json::object(fields)));
    } catch (const JsonError&) {
        return {};
    }
}

// An entry without fields keeps its stamp and has no digest, which differs from the default digest
// given for unreadable fields. A key that does not parse is skipped, while an unreadable stamp
// fails the whole read.
MirrorEntries readWholeRecords(const QByteArray& contents)
{
    MirrorEntries entries;
    const Json state = json::parse(contents);
    for (const auto& [text, stored] : json::object(json::member(state, "records")).items()) {
        const auto key = RecordKey::parse(QString::fromStdString(text));
        if (!key)
            continue;
        MirrorEntry entry{ChangeStamp::read(stored), std::nullopt};
        if (const Json* fields = json::find(stored, "fields")) {
            // Turns the kind known only at run time into the type that decoding needs.
            forEachKind([&]<typename T>() {
                if (T::kind == key->kind)
                    entry.digest = digestOfFields<T>(*fields);
            });
        }
        entries.insert(*key, entry);
    }
    return entries;
}

/// The fields of a line, split at blanks, without copying them.
QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    // Two blanks in a row give an empty field between them, and an empty line gives one empty
    // field, so the count of fields shows a malformed line. The views point into the line and must
    // not outlive it.
    for (qsizetype start = 0;;) {
        const qsizetype blank = line.indexOf(' ', start);
        fields.append(line.sliced(start, (blank < 0 ? line.size() : blank) - start));
        if (blank < 0)
            return fields;
        start = blank + 1;
    }
}

MirrorEntries readLines(const QString& path, QByteArrayView contents)
{
    MirrorEntries entries;
    entries.reserve(std::count(contents.begin(), contents.end(), '\n'));
    qsizetype number = 0;
    // The second condition makes the loop run once even for an empty file: its first line is then
    // empty, does not match the header and throws, so it is not taken for a state without records.
    for (qsizetype start = 0; start < contents.size() || number == 0; ++number) {
        const qsizetype end = contents.indexOf('\n', start);
        const QByteArrayView line = contents.sliced(start, (end < 0 ? contents.size() : end) - start);
        start = end < 0 ? contents.size() : end + 1;
        if (number == 0) {
            if (line != header)
                throw FileError(path, EINVAL, Tr::tr("Unbekanntes Format."));
            continue;
        }
        // Blank lines are passed over but still counted, so the number in the error below matches
        // the line in the file.
        if (line.isEmpty())
            continue;
        const auto entry = MirrorState::parseLine(line);
        if (!entry)
            throw FileError(path, EINVAL, Tr::tr("Zeile %1 ist beschädigt.").arg(number + 1));
        entries.insert(entry->first, entry->second);
    }
    return entries;
}

} // namespace

MirrorState::Stored MirrorState::read(const QString& dataFolder)
{
    if (const QString path = statePath(dataFolder); QFile::exists(path))
        return {readLines(path, readRegularFile(path)), false};
    if (const QString path = wholeRecordsPath(dataFolder); QFile::exists(path))
        return {readWholeRecords(readRegularFile(path)), true};
    return {};
}

QByteArray MirrorState::lineOf(const RecordKey& key, const MirrorEntry& entry)
{
    // 17 significant digits bring back exactly the same double. With fewer, a stamp could return
    // slightly earlier or later and no longer tie with its own copy elsewhere.
    return key.text().toLatin1() + ' ' + QByteArray::number(entry.stamp.at.seconds, 'g', 17) + ' ' +
           uuidString(entry.stamp.origin).toLatin1() + ' ' + (entry.digest ? entry.digest->hex() : "-");
}

std::optional<std::pair<RecordKey, MirrorEntry>> MirrorState::parseLine(QByteArrayView line)
{
    const QList<QByteArrayView> fields = fieldsOf(line);
    bool isNumber = false;
    // value() gives an empty view for a field that is not there, so a short line can be parsed
    // without a check and is rejected by the count below.
    const auto key = RecordKey::parse(QString::fromLatin1(fields.value(0)));
    const double at = fields.value(1).toDouble(&isNumber);
    const QUuid origin = QUuid::fromString(QLatin1String(fields.value(2)));
    const QByteArrayView digest = fields.value(3);
    const auto parsed = RecordDigest::fromHex(digest);
    if (fields.size() != 4 || !key || !isNumber || !std::isfinite(at) || origin.isNull() || (digest != "-" && !parsed))
        return std::nullopt;
    return std::pair(*key, MirrorEntry{{Date{at}, origin}, parsed});
}

void MirrorState::write(const QString& dataFolder, const MirrorEntries& entries)
{
    QByteArray contents = QByteArray(header) + '\n';
    contents.reserve(contents.size() + entries.size() * 128);
    for (const auto& [key, entry] : entries.asKeyValueRange())
        contents += lineOf(key, entry) + '\n';
    writeAtomically(statePath(dataFolder), contents);
    // Removed only after the new file is written. If the process stops in between, both exist and
    // read() takes the new one; if writing throws, the old one is still there.
    QFile::remove(wholeRecordsPath(dataFolder));
}

} // namespace qm
