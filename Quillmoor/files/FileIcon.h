#pragma once

#include "QuillmoorSSH/files/FileEntry.h"

/// The symbol and colour that stand for a kind of file.
namespace qm::FileIcon {

struct Style {
    QString symbol;
    QString hex;

    bool operator==(const Style&) const = default;
};

Style folder();
Style style(const FileEntry& entry);

} // namespace qm::FileIcon
