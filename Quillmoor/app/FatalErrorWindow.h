#pragma once

#include <QString>

namespace qm {

/// Shows why the program cannot start, in a window of its own, and returns once the user has closed it. Whoever starts
/// it from the desktop menu sees no standard error.
void showFatalError(const QString& message);

} // namespace qm
