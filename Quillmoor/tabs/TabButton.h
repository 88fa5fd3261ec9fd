#pragma once

#include "Quillmoor/tabs/Tab.h"

#include <QAbstractButton>

namespace qm {

class IconButton;

/// One item of the tab strip. When it gets less than its natural width, its title is cut short.
class TabButton : public QAbstractButton {
    Q_OBJECT

public:
    /// It has a close button only when there is something to call.
    TabButton(const TabLabel& label, std::function<void()> onSelect, std::function<void()> onClose, QWidget* parent);

    void setLabel(const TabLabel& label);
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    int titleStart() const;
    int roomAfterTitle() const;
    void updateCloseButton();

    TabLabel m_label;
    bool m_selected = false;
    IconButton* m_close = nullptr;
};

} // namespace qm
