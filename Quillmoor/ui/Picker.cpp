#include "Quillmoor/ui/Picker.h"

#include <QWheelEvent>

namespace qm {

Picker::Picker()
{
    setFocusPolicy(Qt::TabFocus);
    setSizeAdjustPolicy(AdjustToContents);
    setMaxVisibleItems(14);
    setMinimumWidth(120);
    setMaximumWidth(320);
    connect(this, &QComboBox::activated, this, [this](int index) { emit picked(itemData(index)); });
}

void Picker::setValue(const QVariant& value)
{
    int index = count() - 1;
    while (index >= 0 && itemData(index) != value)
        --index;
    setCurrentIndex(index);
}

void Picker::wheelEvent(QWheelEvent* event)
{
    // Scrolling through a form must not change what happens to pass under the pointer.
    event->ignore();
}

} // namespace qm
