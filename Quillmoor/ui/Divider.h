#pragma once

#include "Quillmoor/ui/Palette.h"

#include <QWidget>

namespace qm {

/// A hairline between two areas.
class Divider : public QWidget {
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QColor color = Palette::border);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

} // namespace qm
