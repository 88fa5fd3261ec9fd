#pragma once

#include "Quillmoor/sync/ChangeStamp.h"
#include "Quillmoor/sync/RecordDigest.h"
#include "Quillmoor/sync/RecordKey.h"

#include <QHash>

namespace qm {

/// What the mirror remembers of a record: the stamp of its last change and the digest of its fields then, or no
/// digest when that change deleted it.
struct MirrorEntry {
    ChangeStamp stamp;
    std::optional<RecordDigest> digest;

    bool isDeletion() const { return !digest; }
};

using MirrorEntries = QHash<RecordKey, MirrorEntry>;

/// The mirror's memory in the data folder, a line for each record. An installation that kept whole records is read
/// too, and its file gives way to the new one at the first write.
namespace MirrorState {

struct Stored {
    MirrorEntries entries;
    /// It comes from the file of whole records, which should be replaced.
    bool isOlderForm = false;
    /// Records taken in since the file was written are in it too, and the file should be written again.
    bool hasTaken = false;
};

/// Nothing is known when there is no file. Throws FileError or JsonError.
Stored read(const QString& dataFolder);

/// Throws FileError.
void write(const QString& dataFolder, const MirrorEntries& entries);

/// A record's line, as the file holds it, without its line break.
QByteArray lineOf(const RecordKey& key, const MirrorEntry& entry);
/// Nothing when the line is damaged.
std::optional<std::pair<RecordKey, MirrorEntry>> parseLine(QByteArrayView line);

} // namespace MirrorState

} // namespace qm
