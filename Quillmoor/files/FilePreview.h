#pragma once

#include <QString>

#include <optional>

namespace qm {

class FileBackend;

/// The beginning of a file as text.
struct FilePreview {
    static constexpr qsizetype limit = 2 << 20;

    /// Nothing for a file that is binary or cannot be read.
    std::optional<QString> text;
    /// Why there is no text, or that it is cut short.
    std::optional<QString> note;

    /// Blocks, and never throws.
    static FilePreview read(FileBackend& backend, const QByteArray& path);
};

} // namespace qm
