/*
 * Draws a faint ring with a bright arc travelling around it. Showing the widget starts the timer,
 * each tick advances the angle and requests a repaint, and hiding it stops the timer, so a hidden
 * spinner wakes nothing up.
 */
#include "Quillmoor/ui/Spinner.h"

#include "Quillmoor/ui/Palette.h"

#include <QPainter>

namespace qm {

Spinner::Spinner(int size)
{
    setFixedSize(size, size);
}

void Spinner::showEvent(QShowEvent*)
{
    m_timer.start(33, this);
}

void Spinner::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void Spinner::timerEvent(QTimerEvent*)
{
    // 30 ticks of 12 degrees make a full turn, which at 33 ms each takes about a second.
    m_angle = (m_angle + 12) % 360;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    const double line = std::max(2.0, width() / 11.0);
    const QRectF ring = QRectF(rect()).adjusted(line, line, -line, -line);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(Palette::white, 0.14), line));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Palette::text, line, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts arcs in sixteenths of a degree, counter-clockwise when positive, so the
    // minus sign turns the arc clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

} // namespace qm
