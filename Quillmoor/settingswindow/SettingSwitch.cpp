#include "Quillmoor/settingswindow/SettingSwitch.h"

#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Switch.h"

namespace qm {

Switch* addSettingSwitch(FormSection& section, const QString& label, const FlagSetting& setting)
{
    Switch* control = section.addSwitch(label, setting.get());
    setting.observe(control, [control, setting] { control->setChecked(setting.get()); });
    QObject::connect(control, &Switch::clicked, control, [setting](bool isOn) { setting.set(isOn); });
    return control;
}

} // namespace qm
