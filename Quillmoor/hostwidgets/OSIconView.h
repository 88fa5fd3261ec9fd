#pragma once

#include "QuillmoorSSH/connection/DetectedOS.h"

#include <QColor>

class QPainter;
class QRect;

/// The square badge that stands for a host's operating system.
namespace qm::OSIconView {

struct Style {
    QColor color;
    QString symbol;
};

Style style(DetectedOS system);

/// A `colorHex` that is a colour takes the place of the system's own.
void paint(QPainter& painter, const QRect& square, DetectedOS system, const QString& colorHex);

} // namespace qm::OSIconView
