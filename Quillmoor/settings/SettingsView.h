#pragma once

#include <QWidget>

namespace qm {

class ModelContext;

/// The three tabs of the settings window. Each control writes its preference when the user changes it, and follows
/// changes from elsewhere.
class SettingsView : public QWidget {
public:
    explicit SettingsView(ModelContext& context);
};

} // namespace qm
