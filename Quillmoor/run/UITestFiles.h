#pragma once

#include <QString>

namespace qm {

/// The fixed files in the Documents folder that the sheets use while ThisRun::isUITest(), so that a test from outside
/// needs no dialog. Asking for one creates the Documents folder, or throws FileError.
QString uiTestVaultFile();
QString uiTestOpenSSHFolder();

} // namespace qm
