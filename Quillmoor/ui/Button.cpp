#include "Quillmoor/ui/Button.h"

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {

Button::Button(const QString& title, std::function<void()> action, Role role)
{
    setTitle(title);
    setRole(role);
    setFont(uiFont(FontSize::body, QFont::Medium));
    setIconSize({14, 14});
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void Button::setRole(Role role)
{
    m_role = role;
    setFlat(role == Role::Plain || role == Role::Link);
    setSymbol(m_symbol);
    update();
}

void Button::setTitle(const QString& title)
{
    setText(withoutMnemonics(title));
}

void Button::setSymbol(const QString& name)
{
    m_symbol = name;
    setIcon(name.isEmpty() ? QIcon() : symbolIcon(name, m_role == Role::Destructive ? Palette::red : Palette::text));
}

void Button::setCompact()
{
    setFont(uiFont(FontSize::callout, QFont::Medium));
    setIconSize({12, 12});
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // Who has moved the focus to "Abbrechen" does not mean the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QPushButton::keyPressEvent(event);
}

IconButton::IconButton(QString symbol, const QString& toolTip, std::function<void()> action)
    : m_symbol(std::move(symbol))
{
    setPlainToolTip(this, toolTip);
    setAccessibleName(toolTip);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(28, 28);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void IconButton::setSymbol(const QString& name)
{
    m_symbol = name;
    update();
}

void IconButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void IconButton::setSizes(int symbolSize, int side)
{
    m_symbolSize = symbolSize;
    setFixedSize(side, side);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool isLit = isEnabled() && (underMouse() || isDown() || isChecked());
    const double radius = std::min(6.0, width() / 4.0);
    if (isLit)
        fillRounded(painter, rect(), radius, withOpacity(Palette::white, isDown() ? 0.14 : 0.08));
    paintFocusRing(painter, *this, rect(), radius);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
    paintSymbol(painter, rect(), m_symbol, m_symbolSize, isLit ? m_color.lighter(135) : m_color);
}

} // namespace qm
