#pragma once

#include <QString>

namespace qm {

/// Shows why the program cannot start, in a window of its own, and returns once the user has closed it. Whoever starts
/// it from the desktop menu sees no standard error. The detail, when there is one, follows the message in a paragraph
/// of its own.
void showFatalError(const QString& message, const QString& detail = {});

} // namespace qm
