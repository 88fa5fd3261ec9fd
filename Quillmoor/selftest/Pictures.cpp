/*
 * Paints a window into an image, off the screen, and reads single pixels from it. alpha() relies
 * on pixelAt() and that on pictureOf(), so each reading renders the window anew.
 */
#include "Quillmoor/selftest/Pictures.h"

#include "Quillmoor/ui/Identifier.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace qm::selftest {

QImage pictureOf(QWidget& window)
{
    // What has only just been shown is not laid out yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage picture = window.grab().toImage();
    if (QWidget* menu = QApplication::activePopupWidget(); menu && menu != &window)
        QPainter(&picture).drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    return picture;
}

QColor pixelAt(QWidget& window, QPointF point)
{
    const QImage picture = pictureOf(window);
    const QPointF scaled = point * picture.devicePixelRatio();
    // Rounding down keeps a point just outside invalid: -0.5 becomes -1, where a plain cast would
    // give 0. At a ratio of 2, x = 10.25 becomes pixel 20.
    const QPoint pixel(int(std::floor(scaled.x())), int(std::floor(scaled.y())));
    return picture.valid(pixel) ? picture.pixelColor(pixel) : QColor();
}

double alpha(const QString& identifier, double dx)
{
    const auto control = SelfTestFrames::find(identifier);
    if (!control)
        return -1;
    const QColor pixel =
        pixelAt(*control->widget->window(), QPointF(control->frame.left() + dx, control->frame.center().y()));
    return pixel.isValid() ? pixel.alphaF() : -1;
}

} // namespace qm::selftest
