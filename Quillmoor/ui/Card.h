#pragma once

#include "Quillmoor/ui/Palette.h"

#include <QWidget>

namespace qm {

/// A rounded, outlined surface under a layout. The layout brings its own margins.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(QLayout* content = nullptr);

    void setColors(const QColor& fill, const QColor& outline = Palette::border);
    void setRadius(int radius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_fill = Palette::card;
    QColor m_outline = Palette::border;
    int m_radius = 10;
};

} // namespace qm
