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
            forEachKind([&]<typename T>() {
                if (T::kind == key->kind)
                    entry.digest = digestOfFields<T>(*fields);
            });
        }
        entries.insert(*key, entry);
    }
    return entries;
}

MirrorEntries readLines(const QString& path, const QByteArray& contents)
{
    MirrorEntries entries;
    const QList<QByteArray> lines = contents.split('\n');
    if (lines.value(0) != header)
        throw FileError(path, EINVAL, Tr::tr("Unbekanntes Format."));
    for (qsizetype number = 1; number < lines.size(); ++number) {
        if (lines[number].isEmpty())
            continue;
        const QList<QByteArray> parts = lines[number].split(' ');
        bool isNumber = false;
        const auto key = RecordKey::parse(QString::fromLatin1(parts.value(0)));
        const double at = parts.value(1).toDouble(&isNumber);
        const QUuid origin = QUuid::fromString(QLatin1String(parts.value(2)));
        const QByteArray digest = parts.value(3);
        const auto parsed = RecordDigest::fromHex(digest);
        if (parts.size() != 4 || !key || !isNumber || !std::isfinite(at) || origin.isNull() ||
            (digest != "-" && !parsed))
            throw FileError(path, EINVAL, Tr::tr("Zeile %1 ist beschädigt.").arg(number + 1));
        entries.insert(*key, {{Date{at}, origin}, parsed});
    }
    return entries;
}

} // namespace

MirrorState::Stored MirrorState::read(const QString& dataFolder)
{
    if (const QString path = statePath(dataFolder); QFile::exists(path))
        return {readLines(path, readRegularFile(path)), false};
    if (const QString path = wholeRecordsPath(dataFolder); QFile::exists(path)) {
        Stored stored{readWholeRecords(readRegularFile(path)), true};
        // The parsed file of a large catalogue took hundreds of megabytes in small pieces, between which the entries
        // now lie; without a trim the process would keep them until it ends.
        ::malloc_trim(0);
        return stored;
    }
    return {};
}

void MirrorState::write(const QString& dataFolder, const MirrorEntries& entries)
{
    QByteArray contents = QByteArray(header) + '\n';
    contents.reserve(contents.size() + entries.size() * 128);
    for (const auto& [key, entry] : entries.asKeyValueRange()) {
        contents += key.text().toLatin1() + ' ' + QByteArray::number(entry.stamp.at.seconds, 'g', 17) + ' ' +
                    uuidString(entry.stamp.origin).toLatin1() + ' ' + (entry.digest ? entry.digest->hex() : "-") + '\n';
    }
    writeAtomically(statePath(dataFolder), contents);
    QFile::remove(wholeRecordsPath(dataFolder));
}

} // namespace qm
