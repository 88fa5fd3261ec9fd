#pragma once

#include <QString>

namespace qm {

/// With QM_UITEST=1 the sheets use fixed files in the Documents folder, so that a test from outside needs no dialog.
bool isUITest();

/// Those files. Asking for one creates the Documents folder, or throws FileError.
QString uiTestVaultFile();
QString uiTestOpenSSHFolder();

} // namespace qm
