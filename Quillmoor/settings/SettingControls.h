#pragma once

#include "Quillmoor/settings/Setting.h"

namespace qm {

class FormSection;
class Switch;

/// Calls the function now, and after each change of the setting for as long as the receiver lives.
void follow(const Setting& setting, const QObject* receiver, const std::function<void()>& show);

/// A row with a switch that shows the setting and writes it.
Switch* addSettingSwitch(FormSection& section, const QString& label, const FlagSetting& setting);

} // namespace qm
