#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorSSH/files/FileEntry.h"
#include "QuillmoorSSH/files/Leftover.h"

#include <QStringList>

#include <stop_token>

namespace qm {

struct TransferProgress {
    /// Stays 0 for a move within one backend.
    quint64 totalBytes = 0;
    quint64 doneBytes = 0;
    qint64 totalFiles = 0;
    /// Copied, failed or skipped.
    qint64 doneFiles = 0;
    QString currentName;

    /// By bytes, or by files when there are none. May exceed 1.
    double fraction() const;
};

struct TransferResult {
    qint64 copiedFiles = 0;
    qint64 skipped = 0;
    /// One line per problem, in the order they occurred.
    QStringList errors;
    bool cancelled = false;
    /// What could not be removed for want of a connection. The error lines name each.
    std::vector<Leftover> leftovers;
};

/// Unwinds a transfer or a deletion that was asked to stop.
class TransferCancelled : public Error {
public:
    TransferCancelled();

    static void throwIfRequested(const std::stop_token& stop);
};

enum class ConflictChoice { replace, skip, keepBoth, cancel };

struct ConflictAnswer {
    ConflictChoice choice = ConflictChoice::skip;
    /// Use the same choice for every later clash of this run.
    bool applyToAll = false;
};

/// A name that is already taken in the destination.
struct ConflictQuestion {
    QString name;
    QByteArray destinationPath;
    bool sourceIsDirectory = false;
    bool destinationIsDirectory = false;
    FileEntry source;
    FileEntry destination;
};

} // namespace qm
