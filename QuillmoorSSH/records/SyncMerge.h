#pragma once

#include <QString>

/// What makes two records the same one, when sync or an import brings them together. An empty key means that the
/// record is never merged.
namespace qm::SyncMerge {

/// Without white space at the ends, in lower case.
QString normalizedName(const QString& text);
/// Without blanks and tabs at the ends.
QString trimmedSpaces(const QString& text);

QString hostKey(const QString& name, const QString& address, qint64 port, const QString& user);
QString knownHostKey(const QString& pattern, const QString& keyLine);

} // namespace qm::SyncMerge
