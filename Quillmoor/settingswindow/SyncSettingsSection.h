#pragma once

#include "Quillmoor/ui/Form.h"

namespace qm {

class SyncMonitor;

/// The settings section "Synchronisation (iCloud)": the two sync switches, the state of sync and the manual sync.
class SyncSettingsSection : public FormSection {
public:
    explicit SyncSettingsSection(SyncMonitor& monitor);
};

} // namespace qm
