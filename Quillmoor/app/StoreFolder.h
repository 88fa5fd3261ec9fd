#pragma once

#include <QString>

namespace qm {

/// Makes the folder of this run's store: the user's own, or for a self-test an empty one among the temporary files.
/// Throws FileError when the latter cannot be made.
QString makeStoreFolder(bool isSelfTest);

} // namespace qm
