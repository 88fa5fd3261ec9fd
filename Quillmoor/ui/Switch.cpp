/*
 * Paints a switch whose knob slides over when the user clicks it. The click restarts an animation
 * from 0 to 1, whose steps repaint the widget; a change made by code starts none and shows its
 * final state at once.
 */
#include "Quillmoor/ui/Switch.h"

#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace qm {

Switch::Switch(bool isOn) : m_slide(new QVariantAnimation(this))
{
    setCheckable(true);
    setChecked(isOn);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(36, 20);

    m_slide->setDuration(120);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // By the time of this signal the checked state has changed, so the slide leads to the new
    // side. Stopping first lets a quick second click start again from 0.
    connect(this, &QAbstractButton::clicked, m_slide, [this] {
        m_slide->stop();
        m_slide->start();
    });
}

void Switch::paintEvent(QPaintEvent*)
{
    const double progress = m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toDouble() : 1;
    // 0 is off and 1 is on. Switching off at a progress of 0.25 gives 0.75, which puts the knob at
    // 2 + 0.75 * 16 = 14.
    const double position = isChecked() ? progress : 1 - progress;
    const double radius = height() / 2.0;

    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    fillRounded(painter, rect(), radius, withOpacity(Palette::white, 0.16 * (1 - position)));
    fillRounded(painter, rect(), radius, withOpacity(Palette::accent, position));
    const QRectF knob(2 + position * (width() - height()), 2, height() - 4, height() - 4);
    fillRounded(painter, knob, radius - 2, Palette::white);
    paintFocusRing(painter, *this, rect(), radius);
}

} // namespace qm
