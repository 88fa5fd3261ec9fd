#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace qm {

/// An on/off switch without a title. `clicked(bool)` tells what the user does, `toggled(bool)` every change.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(bool isOn = false);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation* m_slide;
};

} // namespace qm
