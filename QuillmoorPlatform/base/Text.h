#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

namespace qm {

/// The text without blanks and tabs at both ends; line breaks stay.
QString trimmedBlanks(const QString& text);

/// The locale of every number and date that is shown, whatever the process runs in.
QLocale germanLocale();

/// Orders names as people expect: German alphabet, case ignored, "node2" before "node10". One per thread.
const QCollator& naturalOrder();

} // namespace qm
