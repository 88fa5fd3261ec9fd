#pragma once

#include "Quillmoor/files/PaneSide.h"
#include "QuillmoorSSH/files/TransferRecords.h"

#include <QUuid>

#include <memory>

// What a file tab has open for the user to answer or to read. Each gets a sheet, which follows its id.

namespace qm {

class TransferJob;

struct FilePrompt {
    enum class Kind { newFolder, rename, permissions };

    Kind kind;
    PaneSide side;
    /// Nothing for a new folder.
    std::optional<FileEntry> entry;
    /// What the field holds at first.
    QString text;
    QUuid id = QUuid::createUuid();
};

struct PendingDelete {
    PaneSide side;
    std::vector<FileEntry> items;
    QUuid id = QUuid::createUuid();
};

struct PendingConflict {
    ConflictQuestion question;
    std::shared_ptr<TransferJob> job;
    QUuid id = QUuid::createUuid();
};

struct FileViewerState {
    FileEntry entry;
    /// The title of the pane that it came from.
    QString source;
    std::optional<QString> text;
    std::optional<QString> note;
    bool loading = true;
    QUuid id = QUuid::createUuid();
};

} // namespace qm
