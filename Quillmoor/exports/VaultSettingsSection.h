#pragma once

#include "Quillmoor/ui/Form.h"

namespace qm {

class ModelContext;

/// The settings section "Export und Import". It opens its three sheets itself.
class VaultSettingsSection : public FormSection {
public:
    explicit VaultSettingsSection(ModelContext& context);
};

} // namespace qm
