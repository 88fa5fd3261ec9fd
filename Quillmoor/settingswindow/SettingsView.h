#pragma once

#include <QWidget>

class QStackedLayout;

namespace qm {

class ModelContext;
class SegmentedControl;

/// The three tabs of the settings window. Each control writes its preference when the user changes it, and follows
/// changes from elsewhere.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(ModelContext& context);

    void showTab(int index);

signals:
    /// The user chose a tab.
    void tabChosen(int index);

private:
    SegmentedControl* m_tabs;
    QStackedLayout* m_pages;
};

} // namespace qm
