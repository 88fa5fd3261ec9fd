#pragma once

namespace qm {

/// With `--init-cloudkit-schema`, tests a local store, writes the report and ends the process. It needs neither an
/// application object nor a display.
void runSchemaModeIfRequested();

} // namespace qm
