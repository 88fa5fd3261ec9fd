#pragma once

#include <QString>

namespace qm {

/// Tries out a store in a temporary folder. The report goes to the file and to standard output; its last line is
/// "ERGEBNIS OK" or "ERGEBNIS FEHLER". True when every check passed and the report was written.
bool runSchemaCheck(const QString& reportPath);

} // namespace qm
