#pragma once

#include <QComboBox>

namespace qm {

/// A pop-up list of choices. Fill it with addItem(title, value); the value of the chosen one is currentData().
class Picker : public QComboBox {
    Q_OBJECT

public:
    Picker();

    /// Chooses the entry with this value, or none when no entry has it.
    void setValue(const QVariant& value);

signals:
    /// The user chose an entry.
    void picked(const QVariant& value);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace qm
