#pragma once

#include "QuillmoorSSH/files/FileEntry.h"

/// How sizes, dates and kinds of files read, always in German.
namespace qm::FileTexts {

/// In powers of 1000: "512 Byte", "33 KB", "2,1 MB".
QString byteCount(quint64 bytes);

QString size(const FileEntry& entry);
QString modified(const FileEntry& entry);
/// "Ordner", "Link", or for a file its extension.
QString kind(const FileEntry& entry);
/// The size and, if known, the date with the month's name.
QString sizeAndDate(const FileEntry& entry);

/// "3 Objekte".
QString objectCount(qsizetype count);
/// The quoted name of a single item, else their count.
QString items(const std::vector<FileEntry>& items);

} // namespace qm::FileTexts
