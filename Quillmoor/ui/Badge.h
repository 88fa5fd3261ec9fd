#pragma once

#include "Quillmoor/ui/Label.h"

namespace qm {

/// A word on a capsule. The secondary colour gives a quiet chip, any other a tinted one.
class Badge : public Label {
public:
    explicit Badge(const QString& text, const QColor& color = Palette::secondary);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The same capsule for rows that a delegate paints.
QSize badgeSize(const QString& text);
void paintBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& color = Palette::secondary);

} // namespace qm
