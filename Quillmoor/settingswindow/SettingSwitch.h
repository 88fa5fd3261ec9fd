#pragma once

#include "Quillmoor/settings/Setting.h"

namespace qm {

class FormSection;
class Switch;

/// A row with a switch that shows the setting and writes it.
Switch* addSettingSwitch(FormSection& section, const QString& label, const FlagSetting& setting);

} // namespace qm
