#pragma once

namespace qm {

/// With `--import-dry-run`, prints what the import from ~/.ssh would find and ends the process. It needs no application
/// object, display or session bus, and looks at an empty store, not at the user's.
void runImportDryRunIfRequested();

} // namespace qm
