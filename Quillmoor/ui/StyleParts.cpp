/*
 * Paints buttons, fields, indicators, bars, item backgrounds and menu items from the state flags
 * in their style options. The small helpers at the top decide about hovering, dimming, focus rings
 * and button colours, so that the controls agree on them. Composite controls build on simpler
 * ones: a combo box paints itself as a field or a button and adds its arrow. Opacity, pen, font
 * and clip that are changed here stay set on the painter, so a caller that goes on painting with
 * it has to save and restore it.
 */
#include "Quillmoor/ui/StyleParts.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"

#include <QPainter>

namespace qm::StyleParts {

namespace {

// Free space at the left and right of a menu item, in pixels; separators keep to it as well.
constexpr int menuInset = 10;
// Width of the check mark or icon column: a symbol of 14 pixels and 8 pixels of space.
constexpr int menuColumn = 22;
// Measuring and painting both use this limit. If they differed, titles would be cut too early or
// run out of the item.
constexpr int longestMenuTitle = 420;
constexpr QColor dangerFill(0xD9, 0x3F, 0x47);

bool has(const QStyleOption& option, QStyle::StateFlag flag)
{
    return option.state.testFlag(flag);
}

// A disabled control does not light up, even with the mouse over it.
bool isHovered(const QStyleOption& option)
{
    return has(option, QStyle::State_Enabled) && has(option, QStyle::State_MouseOver);
}

QColor shade(double opacity)
{
    return withOpacity(Palette::white, opacity);
}

// Multiplies the opacity instead of setting it, so a painter that is already translucent stays so.
// The effect lasts for everything painted later, such as the arrow of a disabled combo box; a
// second call on the same painter would dim twice.
void dimIfDisabled(QPainter& painter, const QStyleOption& option)
{
    if (!has(option, QStyle::State_Enabled))
        painter.setOpacity(painter.opacity() * disabledOpacity);
}

// Needs both flags: a control that got the focus from a mouse click shows no ring.
void paintKeyboardFocus(QPainter& painter, const QStyleOption& option, const QRectF& rect, double radius)
{
    if (has(option, QStyle::State_HasFocus) && has(option, QStyle::State_KeyboardFocusChange))
        strokeRounded(painter, rect, radius, Palette::accent.lighter(140), 1.5);
}

Button::Role roleOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const Button*>(widget))
        return button->role();
    // An ordinary QPushButton has no role, so being the default button makes it primary. Any other
    // widget, and null, counts as normal.
    const auto* button = qobject_cast<const QPushButton*>(widget);
    return button && button->isDefault() ? Button::Role::Primary : Button::Role::Normal;
}

/// The colour of a button that stands out; none for the quiet kinds.
std::optional<QColor> strongFill(const QWidget* widget)
{
    if (roleOf(widget) == Button::Role::Primary)
        return Palette::accent;
    // The cast holds because roleOf() returns Destructive for a Button alone. Without being the
    // default, a destructive button keeps the quiet fill and shows its kind by a red title.
    if (roleOf(widget) == Button::Role::Destructive && static_cast<const Button*>(widget)->isDefault())
        return dangerFill;
    return std::nullopt;
}

QColor titleColor(const QWidget* button)
{
    // Comes first because a filled button needs a white title whatever its role; red on the red
    // fill could not be read.
    if (strongFill(button))
        return Palette::white;
    if (roleOf(button) == Button::Role::Link)
        return Palette::blue;
    return roleOf(button) == Button::Role::Destructive ? Palette::red : Palette::text;
}

QRectF centredSquare(const QRect& rect, double side)
{
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect).center());
    return square;
}

// The box shared by check boxes and radio buttons. Whatever is not off, including a partly checked
// box, gets the accent fill; the caller paints the mark on top, already dimmed if the control is
// disabled.
void paintIndicator(QPainter& painter, const QStyleOption& option, const QRectF& box, double radius)
{
    dimIfDisabled(painter, option);
    if (has(option, QStyle::State_Off)) {
        fillRounded(painter, box, radius, Palette::field);
        strokeRounded(painter, box, radius, shade(isHovered(option) ? 0.4 : 0.25));
    } else {
        fillRounded(painter, box, radius, Palette::accent);
    }
    paintKeyboardFocus(painter, option, box, radius);
}

// Where the titles begin, from the item's left edge: 10 in a plain menu, 32 with check marks or
// icons, 54 with both. The columns depend on the whole menu, not on the single item, so that all
// titles line up.
int menuIndent(const QStyleOptionMenuItem& option)
{
    return menuInset + (option.menuHasCheckableItems ? menuColumn : 0) + (option.maxIconWidth > 0 ? menuColumn : 0);
}

} // namespace

void paintButton(QPainter& painter, const QStyleOption& option, const QWidget* widget)
{
    // A checkable button that is on looks the same as one that is held down.
    const bool isDown = has(option, QStyle::State_Sunken) || has(option, QStyle::State_On);
    dimIfDisabled(painter, option);
    // Three looks: a strong colour that darkens or lightens, a translucent white with an outline,
    // and, for Plain and Link, nothing until the button is hovered or pressed.
    if (const auto fill = strongFill(widget)) {
        fillRounded(painter, option.rect, controlRadius,
                    isDown              ? fill->darker(115)
                    : isHovered(option) ? fill->lighter(108)
                                        : *fill);
    } else if (roleOf(widget) != Button::Role::Plain && roleOf(widget) != Button::Role::Link) {
        fillRounded(painter, option.rect, controlRadius, shade(isDown ? 0.17 : isHovered(option) ? 0.13 : 0.085));
        strokeRounded(painter, option.rect, controlRadius, shade(0.05));
    } else if (isDown || isHovered(option)) {
        fillRounded(painter, option.rect, controlRadius, shade(isDown ? 0.14 : 0.08));
    }
    paintKeyboardFocus(painter, option, option.rect, controlRadius);
}

void paintButtonLabel(QPainter& painter, const QStyleOptionButton& option, const QWidget* widget)
{
    const int iconWidth = option.icon.isNull() ? 0 : option.iconSize.width();
    // Measured with the mnemonic flag so that the "&" of a shortcut letter takes no width; it is
    // not drawn either.
    const int textWidth =
        option.text.isEmpty() ? 0 : option.fontMetrics.size(Qt::TextShowMnemonic, option.text).width();
    const int gap = iconWidth > 0 && textWidth > 0 ? buttonIconGap : 0;
    QRect rest = option.rect;
    // Centres icon, gap and text as one group. In 100 pixels, an icon of 16, a gap of 6 and a text
    // of 50 leave 28, so the icon starts at 14 and the text at 36. If the group is too wide, it
    // starts at the left edge instead of before it.
    rest.setLeft(rest.left() + std::max(0, (rest.width() - iconWidth - gap - textWidth) / 2));

    dimIfDisabled(painter, option);
    option.icon.paint(&painter, QRect(rest.left(), rest.top(), iconWidth, rest.height()));
    painter.setPen(titleColor(widget));
    painter.drawText(rest.adjusted(iconWidth + gap, 0, 0, 0), Qt::AlignVCenter | Qt::TextHideMnemonic, option.text);
}

void paintToolButton(QPainter& painter, const QStyleOption& option)
{
    const bool isDown = has(option, QStyle::State_Sunken) || has(option, QStyle::State_On);
    if (isDown || isHovered(option))
        fillRounded(painter, option.rect, 6, shade(isDown ? 0.14 : 0.08));
    paintKeyboardFocus(painter, option, option.rect, 6);
}

void paintField(QPainter& painter, const QStyleOption& option)
{
    dimIfDisabled(painter, option);
    fillRounded(painter, option.rect, controlRadius, Palette::field);
    // A read-only field can have the focus, for selecting and copying, but does not get the accent
    // outline.
    const bool isTypedIn = has(option, QStyle::State_HasFocus) && !has(option, QStyle::State_ReadOnly);
    strokeRounded(painter, option.rect, controlRadius, isTypedIn ? Palette::accent : shade(0.1));
}

void paintCheckBox(QPainter& painter, const QStyleOption& option)
{
    const QRectF box = centredSquare(option.rect, 16);
    paintIndicator(painter, option, box, 4.5);
    // A box that is neither on nor off is partly checked and shows a minus.
    if (!has(option, QStyle::State_Off))
        paintSymbol(painter, box, has(option, QStyle::State_On) ? "checkmark" : "minus", 12, Palette::white);
}

void paintRadioButton(QPainter& painter, const QStyleOption& option)
{
    paintIndicator(painter, option, centredSquare(option.rect, 16), 8);
    if (has(option, QStyle::State_On))
        fillRounded(painter, centredSquare(option.rect, 6), 3, Palette::white);
}

void paintComboBox(QPainter& painter, const QStyleOptionComboBox& option)
{
    // Null instead of a widget gives the button look its normal role.
    if (option.editable)
        paintField(painter, option);
    else
        paintButton(painter, option, nullptr);
    // The arrow's box ends a little before the right edge: in a control 100 pixels wide it covers
    // 76 to 95.
    const QRect arrow(option.rect.right() - 23, option.rect.top(), 20, option.rect.height());
    paintSymbol(painter, arrow, "chevron.down", 10, Palette::secondary);
}

void paintSpinBox(QPainter& painter, const QStyleOptionSpinBox& option, const QRect& up, const QRect& down)
{
    paintField(painter, option);
    if (option.buttonSymbols == QAbstractSpinBox::NoButtons)
        return;
    // At the end of the range the arrow that can go no further takes the tertiary colour.
    const auto color = [&](QAbstractSpinBox::StepEnabledFlag step) {
        return option.stepEnabled.testFlag(step) ? Palette::secondary : Palette::tertiary;
    };
    // Both arrows move one pixel left and one towards each other, so that they read as a pair.
    paintSymbol(painter, up.translated(-1, 1), "chevron.up", 8, color(QAbstractSpinBox::StepUpEnabled));
    paintSymbol(painter, down.translated(-1, -1), "chevron.down", 8, color(QAbstractSpinBox::StepDownEnabled));
}

void paintScrollBar(QPainter& painter, const QStyleOptionSlider& option, const QRect& handle)
{
    // With nothing to scroll there is no bar at all.
    if (option.minimum == option.maximum)
        return;
    const bool isLit = isHovered(option) || has(option, QStyle::State_Sunken);
    // The bar grows towards the content when hovered or dragged: in a handle 12 pixels wide it is
    // 6 wide at rest and 8 when lit.
    const int lead = isLit ? 2 : 4;
    const QRect bar =
        option.orientation == Qt::Vertical ? handle.adjusted(lead, 2, -2, -2) : handle.adjusted(2, lead, -2, -2);
    // Mid grey shows on light terminal themes too.
    fillRounded(painter, bar, std::min(bar.width(), bar.height()) / 2.0,
                withOpacity(Palette::muted, isLit ? 0.8 : 0.45));
}

void paintSlider(QPainter& painter, const QStyleOptionSlider& option, const QRect& handle)
{
    const QRectF knob = centredSquare(handle, 16);
    QRectF groove = option.rect;
    QRectF filled;
    if (option.orientation == Qt::Horizontal) {
        // The groove is 4 pixels thick and runs through the knob's centre; its filled part reaches
        // from the left end to that centre.
        groove = {groove.left() + 1, knob.center().y() - 2, groove.width() - 2, 4};
        filled = QRectF(groove.topLeft(), QPointF(knob.center().x(), groove.bottom()));
    } else {
        groove = {knob.center().x() - 2, groove.top() + 1, 4, groove.height() - 2};
        // A vertical slider is filled from the knob down to the bottom.
        filled = QRectF(QPointF(groove.left(), knob.center().y()), groove.bottomRight());
    }
    dimIfDisabled(painter, option);
    fillRounded(painter, groove, 2, shade(0.16));
    fillRounded(painter, filled, 2, Palette::accent);
    fillRounded(painter, knob, 8, Palette::white);
    paintKeyboardFocus(painter, option, knob, 8);
}

void paintProgress(QPainter& painter, const QStyleOptionProgressBar& option)
{
    QRectF bar(option.rect.left(), QRectF(option.rect).center().y() - 3, option.rect.width(), 6);
    fillRounded(painter, bar, 3, shade(0.12));
    // Converted before subtracting, since the difference of two ints can overflow.
    const double range = double(option.maximum) - option.minimum;
    // An empty range means that the amount of work is unknown; the whole bar is then tinted.
    if (range <= 0)
        return fillRounded(painter, bar, 3, withOpacity(Palette::accent, 0.4));
    // From 0 to 200, a progress of 50 fills a quarter. The clamp is needed because a QProgressBar
    // without a value reports one below its minimum, which would make the width negative.
    bar.setWidth(bar.width() * std::clamp((double(option.progress) - option.minimum) / range, 0.0, 1.0));
    fillRounded(painter, bar, 3, Palette::accent);
}

void paintHeaderSection(QPainter& painter, const QStyleOption& option)
{
    painter.fillRect(option.rect, option.palette.base());
    painter.fillRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1, Palette::border);
}

void paintItemBackground(QPainter& painter, const QStyleOptionViewItem& option)
{
    // The item's own background goes first, so that the translucent selection lets it show
    // through.
    if (option.backgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(option.rect, option.backgroundBrush);
    if (!has(option, QStyle::State_Selected))
        return;
    // The cells of a row share one rounded shape.
    QRect shape = option.rect;
    if (option.viewItemPosition == QStyleOptionViewItem::Middle || option.viewItemPosition == QStyleOptionViewItem::End)
        shape.adjust(-10, 0, 0, 0);
    if (option.viewItemPosition == QStyleOptionViewItem::Middle ||
        option.viewItemPosition == QStyleOptionViewItem::Beginning)
        shape.adjust(0, 0, 10, 0);
    // The shape reaches 10 pixels beyond the cell wherever the row continues, and the clip cuts
    // off that part with its rounded corners. Only the outer ends of the row stay round.
    // Intersecting keeps a clip that the caller has set.
    painter.setClipRect(option.rect, Qt::IntersectClip);
    fillRounded(painter, shape, 5, withOpacity(Palette::accent, 0.45));
}

void paintArrow(QPainter& painter, const QStyleOption& option, const QString& symbol)
{
    dimIfDisabled(painter, option);
    paintSymbol(painter, option.rect, symbol, 10, Palette::secondary);
}

QSize menuItemSize(const QStyleOptionMenuItem& option)
{
    if (option.menuItemType == QStyleOptionMenuItem::Separator)
        return {1, 9};
    // The title is what stands before the tab; the shortcut's text follows it. The item's own font
    // counts, as paintMenuItem() paints with it too.
    const int title = QFontMetrics(option.font).size(Qt::TextShowMnemonic, option.text.section('\t', 0, 0)).width();
    // In a menu with check marks, a title of 100 pixels gives 10 + 22 + 100 + 32 = 164. Short
    // titles end up at 150, and long ones count as 420 at most.
    return {std::max(150, menuIndent(option) + std::min(title, longestMenuTitle) + 32), 26};
}

void paintMenuItem(QPainter& painter, const QStyleOptionMenuItem& option, const QWidget* widget)
{
    const QRect rect = option.rect;
    if (option.menuItemType == QStyleOptionMenuItem::Separator)
        return painter.fillRect(rect.left() + menuInset, rect.center().y(), rect.width() - 2 * menuInset, 1,
                                shade(0.1));

    const auto* menu = qobject_cast<const QMenu*>(widget);
    // The option does not carry the action, so it is looked up by position. Without a QMenu the
    // item counts as an ordinary one.
    const bool isDestructive = menu && Menu::isDestructive(menu->actionAt(rect.center()));
    // A disabled item can be selected with the keyboard, but is not highlighted.
    const bool isCurrent = has(option, QStyle::State_Selected) && has(option, QStyle::State_Enabled);
    if (isCurrent)
        fillRounded(painter, rect, 5, isDestructive ? withOpacity(Palette::red, 0.18) : Palette::accent);
    dimIfDisabled(painter, option);

    const QColor color = isDestructive ? Palette::red : isCurrent ? Palette::white : Palette::text;
    const QColor hint = isCurrent ? color : Palette::muted;
    const QRect text = rect.adjusted(menuIndent(option), 0, -menuInset, 0);
    if (option.checked)
        paintSymbol(painter, QRect(rect.left() + menuInset, rect.top(), 14, rect.height()), "checkmark", 14, color);
    // The icon sits in the last column before the title. With both columns in use, the check mark
    // is at 10, the icon at 32 and the title at 54.
    option.icon.paint(&painter, QRect(text.left() - menuColumn, rect.top(), 14, rect.height()));
    if (option.menuItemType == QStyleOptionMenuItem::SubMenu)
        paintSymbol(painter, QRect(text.right() - 9, rect.top(), 10, rect.height()), "chevron.right", 10, hint);

    painter.setFont(option.font);
    painter.setPen(color);
    // Cut in the middle, so that the beginning and the end of a long name both stay readable.
    painter.drawText(text, Qt::AlignVCenter | Qt::TextHideMnemonic | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(option.text.section('\t', 0, 0), Qt::ElideMiddle,
                                                      longestMenuTitle, Qt::TextShowMnemonic));
    painter.setPen(hint);
    // Everything after the first tab, aligned to the right; empty when there is no tab.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignRight, option.text.section('\t', 1));
}

} // namespace qm::StyleParts
