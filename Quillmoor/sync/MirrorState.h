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
};

/// Nothing is known when there is no file. Throws FileError or JsonError.
Stored read(const QString& dataFolder);

/// Throws FileError.
void write(const QString& dataFolder, const MirrorEntries& entries);

} // namespace MirrorState

} // namespace qm
