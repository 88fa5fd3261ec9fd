/*
 * A click opens a dialog that starts at the current colour, and only a confirmed choice comes
 * back, into the swatch and out through `picked`.
 */
#include "Quillmoor/ui/ColorWell.h"

#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"

#include <QColorDialog>
#include <QPainter>

namespace qm {

ColorWell::ColorWell() : m_color(Palette::accent)
{
    setFixedSize(44, 24);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorWell::openDialog()
{
    auto* dialog = new QColorDialog(m_color, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `setColor` emits nothing, so code that sets a colour does not hear `picked` back. The swatch
    // changes first, so that `color()` is already new in the connected slots.
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& color) {
        setColor(color);
        emit picked(color);
    });
    dialog->open();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    fillRounded(painter, rect(), 7, withOpacity(Palette::white, 0.1));
    fillRounded(painter, rect().adjusted(3, 3, -3, -3), 4, m_color);
    paintFocusRing(painter, *this, rect(), 7);
}

} // namespace qm
