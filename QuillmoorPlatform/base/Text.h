#pragma once

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm {

/// The text without blanks and tabs at both ends; line breaks stay.
QString trimmedBlanks(const QString& text);

/// The characters as the user sees them: a letter with its accents, an emoji of several code points.
QStringList characters(const QString& text);

/// The locale of every number and date that is shown, whatever the process runs in.
QLocale germanLocale();

/// A file size in powers of 1000, in German: "512 Byte", "33 KB", "2,1 MB".
QString byteCountText(quint64 bytes);

/// A file's time of change in German: "29.12.2026, 11:00".
QString modifiedText(const QDateTime& time);

/// Orders names as people expect: German alphabet, case ignored, "node2" before "node10". One per thread.
const QCollator& naturalOrder();

/// `["a", "b"]`: each text in double quotes, with quotes and backslashes as escapes. For logs and traces.
QString listText(QStringList texts);

} // namespace qm
