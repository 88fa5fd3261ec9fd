/*
 * Gives Qt's standard widgets one flat look by answering the questions a style is asked and
 * leaving the rest to the base style. Sizes, rectangles and painting belong together:
 * sizeFromContents reserves room, subElementRect and subControlRect divide it, and the draw
 * methods paint into those rectangles, so a margin changed in one place has to be followed in the
 * others. For primitives and controls, a helper reports whether the element is dealt with, and
 * only if it is not does the base style paint. Popups are prepared in polish, which also hooks
 * them to eventFilter for their rounded corners.
 */
#include "Quillmoor/ui/WidgetStyle.h"

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/StyleParts.h"
#include "Quillmoor/ui/Symbols.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qm {

using namespace StyleParts;

namespace {

/// Each element comes with its own kind of option; one of another kind is left to the base style.
template <typename Option>
const Option* as(const QStyleOption* option)
{
    // A null option gives null too, so callers may pass theirs on unchecked and need only test the
    // result.
    return qstyleoption_cast<const Option*>(option);
}

// The widget must not be null. Tooltips and the container of a combo box's list are private Qt
// classes without a public header, so they are recognised by class name.
bool isFloating(const QWidget* widget)
{
    return qobject_cast<const QMenu*>(widget) || widget->inherits("QTipLabel") ||
           widget->inherits("QComboBoxPrivateContainer");
}

// An item view's editor is a child of the viewport, and the viewport is a child of the view, hence
// the two steps up. A null widget is no editor.
bool isItemEditor(const QWidget* widget)
{
    const QWidget* viewport = widget ? widget->parentWidget() : nullptr;
    return viewport && qobject_cast<const QAbstractItemView*>(viewport->parentWidget());
}

/// Right after a left-aligned label, so that it marks its own column rather than the one that follows. The label's
/// text begins at `textStart`, after its icon.
QRect headerArrowBesideLabel(const QStyleOptionHeader& header, const QRect& stock, int textStart)
{
    // Vertical, right-to-left and otherwise aligned headers keep the arrow where the base style
    // puts it.
    if (!(header.state & QStyle::State_Horizontal) || !(header.textAlignment & Qt::AlignLeft) ||
        header.direction == Qt::RightToLeft)
        return stock;
    const int textEnd = textStart + header.fontMetrics.horizontalAdvance(header.text);
    // The arrow only ever moves left. With text ending at 60 and the stock arrow at 180, the shift
    // is 64 - 180 = -116. With text ending at 190 it would be +14, which is cut to 0, so that a
    // long label cannot push the arrow out of its column.
    return stock.translated(std::min(0, textEnd + 4 - stock.left()), 0);
}

void polishComboBox(QComboBox& box)
{
    // The stock delegate paints entries as menu items, which would read "&" as a mnemonic.
    if (box.itemDelegate()->inherits("QComboMenuDelegate") || box.itemDelegate()->inherits("QComboBoxDelegate"))
        box.setItemDelegate(new QStyledItemDelegate(&box));
    // The list stands on a popup panel, so its Base must be the popup colour and not the field
    // colour that standardPalette gives this role. The change is confined to this view's copy of
    // the palette.
    QPalette colors = box.view()->palette();
    colors.setColor(QPalette::Base, Palette::popup);
    box.view()->setPalette(colors);
}

// True means that the element is dealt with, even if nothing was painted; false hands it to the
// base style. An element whose option turns out to be of another kind than expected also counts as
// dealt with.
bool paintPrimitive(QStyle::PrimitiveElement element, const QStyleOption& option, QPainter& painter,
                    const QWidget* widget)
{
    switch (element) {
    // Nothing is painted for this group, and the true keeps the base style from adding its own
    // focus rings, frames and row backgrounds.
    case QStyle::PE_FrameFocusRect:
    case QStyle::PE_FrameDefaultButton:
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_FrameMenu:
    case QStyle::PE_PanelItemViewRow:
    case QStyle::PE_PanelScrollAreaCorner: return true;
    case QStyle::PE_PanelButtonTool: paintToolButton(painter, option); return true;
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorItemViewItemCheck: paintCheckBox(painter, option); return true;
    case QStyle::PE_IndicatorRadioButton: paintRadioButton(painter, option); return true;
    case QStyle::PE_IndicatorArrowUp: paintArrow(painter, option, "chevron.up"); return true;
    case QStyle::PE_IndicatorArrowDown: paintArrow(painter, option, "chevron.down"); return true;
    case QStyle::PE_IndicatorArrowLeft: paintArrow(painter, option, "chevron.left"); return true;
    case QStyle::PE_IndicatorArrowRight: paintArrow(painter, option, "chevron.right"); return true;
    case QStyle::PE_PanelMenu:
    case QStyle::PE_PanelTipLabel: paintFloatingPanel(painter, option.rect, popupRadius, Palette::popup); return true;
    // A frame that is itself a window, such as the container of a combo box's list, is a popup
    // panel; one inside a window is drawn as a field.
    case QStyle::PE_Frame:
        if (widget && widget->isWindow()) {
            paintFloatingPanel(painter, option.rect, popupRadius, Palette::popup);
        } else {
            // The option is const, so the flag is set on a copy. The copy holds only the common
            // part, and a cast of it to a more specific option gives null. A widget without a
            // "readOnly" property counts as editable, while item views are marked read-only
            // regardless.
            QStyleOption frame = option;
            frame.state.setFlag(QStyle::State_ReadOnly, qobject_cast<const QAbstractItemView*>(widget) ||
                                                            (widget && widget->property("readOnly").toBool()));
            paintField(painter, frame);
        }
        return true;
    // A line edit without a frame paints no background, so that it blends into what holds it. An
    // editor inside an item view is the exception: it is filled, or the cell's own text would show
    // through.
    case QStyle::PE_PanelLineEdit:
        if (const auto* frame = as<QStyleOptionFrame>(&option); frame && frame->lineWidth > 0)
            paintField(painter, option);
        else if (isItemEditor(widget))
            painter.fillRect(option.rect, Palette::field);
        return true;
    // QHeaderView reports an ascending order as SortDown, so ascending gets the upward chevron and
    // descending the downward one.
    case QStyle::PE_IndicatorHeaderArrow:
        if (const auto* header = as<QStyleOptionHeader>(&option))
            paintArrow(painter, option,
                       header->sortIndicator == QStyleOptionHeader::SortUp ? "chevron.down" : "chevron.up");
        return true;
    case QStyle::PE_PanelItemViewItem:
        if (const auto* item = as<QStyleOptionViewItem>(&option))
            paintItemBackground(painter, *item);
        return true;
    default: return false;
    }
}

// Follows the same contract as paintPrimitive: true without painting suppresses the element, false
// passes it on.
bool paintControl(QStyle::ControlElement element, const QStyleOption& option, QPainter& painter, const QWidget* widget)
{
    switch (element) {
    case QStyle::CE_MenuEmptyArea:
    case QStyle::CE_Splitter:
    case QStyle::CE_SizeGrip: return true;
    case QStyle::CE_PushButtonBevel: paintButton(painter, option, widget); return true;
    case QStyle::CE_HeaderSection:
    case QStyle::CE_HeaderEmptyArea: paintHeaderSection(painter, option); return true;
    case QStyle::CE_PushButtonLabel:
        if (const auto* button = as<QStyleOptionButton>(&option))
            paintButtonLabel(painter, *button, widget);
        return true;
    case QStyle::CE_MenuItem:
        if (const auto* item = as<QStyleOptionMenuItem>(&option))
            paintMenuItem(painter, *item, widget);
        return true;
    case QStyle::CE_ProgressBar:
        if (const auto* bar = as<QStyleOptionProgressBar>(&option))
            paintProgress(painter, *bar);
        return true;
    default: return false;
    }
}

// Works out the scroll bar's parts along its length. For a length of 200, values 0 to 300 and a
// page of 100, the share is 200 * 100 / 400 = 50. At position 150 the handle starts at 75, so the
// parts are 0-75, 75-125 and 125-200.
QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    constexpr int shortestHandle = 28;
    const bool isVertical = bar.orientation == Qt::Vertical;
    const int length = isVertical ? bar.rect.height() : bar.rect.width();
    // The sums are done in 64 bits, since a wide range or a long bar times a large page could
    // overflow an int.
    const qint64 total = qint64(bar.maximum) - bar.minimum + bar.pageStep;
    const int share = total > 0 ? int(qint64(length) * bar.pageStep / total) : length;
    // The handle stays at least 28 long to remain easy to grab, but never exceeds the bar. If it
    // fills the bar, no travel is left and it starts at 0.
    const int handle = std::min(length, std::max(shortestHandle, share));
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    const auto span = [&](int from, int size) {
        return isVertical ? QRect(0, from, bar.rect.width(), size) : QRect(from, 0, size, bar.rect.height());
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove: return span(0, length);
    case QStyle::SC_ScrollBarSlider: return span(start, handle);
    case QStyle::SC_ScrollBarSubPage: return span(0, start);
    case QStyle::SC_ScrollBarAddPage: return span(start + handle, length - start - handle);
    // The line-step buttons get an empty rectangle, so the bar has none to show or to click.
    default: return {};
    }
}

} // namespace

// Naming the base style keeps the look independent of the platform's default style.
WidgetStyle::WidgetStyle() : QProxyStyle("Fusion") {}

void WidgetStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Polishing a widget again does no harm here, as Qt keeps a filter object only once per
    // watched object.
    if (isFloating(widget))
        widget->installEventFilter(this);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        polishComboBox(*box);
}

// The cast relies on polish installing this filter on widgets alone. A popup reopened at its old
// size gets no Resize, so Show is handled as well. Returning false lets the event go on to the
// widget.
bool WidgetStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        roundWindowCorners(*static_cast<QWidget*>(watched), popupRadius);
    return false;
}

QPalette WidgetStyle::standardPalette() const
{
    // The two arguments are the button and the window colour, from which Qt derives the roles that
    // are not set below.
    QPalette colors(Palette::cardHover, Palette::background);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        // Without a group this sets the role for every group, so the Disabled colour must come
        // after it or be overwritten.
        colors.setColor(role, Palette::text);
        colors.setColor(QPalette::Disabled, role, Palette::tertiary);
    }
    colors.setColor(QPalette::Base, Palette::field);
    colors.setColor(QPalette::AlternateBase, Palette::sidebar);
    colors.setColor(QPalette::ToolTipBase, Palette::popup);
    colors.setColor(QPalette::PlaceholderText, Palette::tertiary);
    colors.setColor(QPalette::Highlight, Palette::accent);
    colors.setColor(QPalette::HighlightedText, Palette::white);
    colors.setColor(QPalette::Link, Palette::blue);
    colors.setColor(QPalette::LinkVisited, Palette::blue);
    return colors;
}

// Symbols not listed here, SP_MessageBoxInformation for one, come from the base style.
QIcon WidgetStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    case SP_LineEditClearButton: return symbolIcon("xmark.circle.fill", Palette::secondary);
    case SP_ArrowBack: return symbolIcon("chevron.left");
    case SP_ArrowForward: return symbolIcon("chevron.right");
    case SP_FileDialogToParent: return symbolIcon("arrow.up");
    case SP_FileDialogNewFolder: return symbolIcon("folder.badge.plus");
    case SP_FileDialogListView: return symbolIcon("square.grid.2x2");
    case SP_FileDialogDetailedView: return symbolIcon("list.bullet");
    case SP_MessageBoxWarning: return symbolIcon("exclamationmark.triangle.fill", Palette::orange);
    case SP_MessageBoxCritical: return symbolIcon("exclamationmark.octagon.fill", Palette::red);
    case SP_MessageBoxQuestion: return symbolIcon("questionmark.circle", Palette::accent);
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}

int WidgetStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* result) const
{
    switch (hint) {
    // With this hint off, a combo box opens a list beside itself, placed by
    // SC_ComboBoxListBoxPopup in subControlRect, rather than a menu laid over the current entry.
    case SH_ComboBox_Popup:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_EtchDisabledText:
    case SH_ItemView_ActivateItemOnSingleClick:
    case SH_UnderlineShortcut: return false;
    case SH_Menu_Scrollable: return true;
    // A styled panel is drawn through PE_Frame, which paintPrimitive turns into the floating panel
    // because the container is a window.
    case SH_ComboBox_PopupFrameStyle: return QFrame::StyledPanel;
    case SH_DialogButtonLayout: return QDialogButtonBox::GnomeLayout; // the default button last, as in our sheets
    case SH_LineEdit_PasswordCharacter: return u'•';
    // A left click on a slider's groove moves the handle straight there instead of by one page.
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    default: return QProxyStyle::styleHint(hint, option, widget, result);
    }
}

int WidgetStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_ButtonDefaultIndicator:
    case PM_MenuPanelWidth:
    case PM_SubMenuOverlap: return 0;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_ToolTipLabelFrameWidth: return 5;
    // Scroll bars lie over the content, so that nothing shifts when one appears.
    case PM_ScrollBarExtent:
    // Extent and overlap must stay equal: a scroll area sets aside their difference, here 10 - 10
    // = 0.
    case PM_ScrollView_ScrollBarOverlap: return 10;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_SliderLength:
    case PM_SliderThickness:
    case PM_SliderControlThickness: return 16;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 8;
    case PM_MessageBoxIconSize: return 32;
    case PM_DefaultFrameWidth:
        // The null check has to come before isFloating, which dereferences the widget. Other
        // widgets fall through to the base style's frame width.
        if (widget && (qobject_cast<const QAbstractScrollArea*>(widget) || isFloating(widget)))
            return 4;
        [[fallthrough]];
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize WidgetStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    const QSize stock = QProxyStyle::sizeFromContents(type, option, size, widget);
    // A font whose size was set in points reports a pixel size of -1 and therefore counts as
    // compact.
    const bool isCompact = widget && widget->font().pixelSize() < FontSize::body;
    const int height = std::max(size.height(), isCompact ? controlHeight - 4 : controlHeight);
    switch (type) {
    // Buttons and combo boxes are built from the bare content, without the base style's margins: a
    // label 60 wide gives a button of 86, or 80 when compact.
    case CT_PushButton: return {size.width() + (isCompact ? 20 : 26), height};
    // The 42 must cover the 38 that drawControl subtracts before it elides. Content 100 wide gives
    // a box of 142 and leaves 104 for the text, so the longest entry still fits at the preferred
    // size.
    case CT_ComboBox: return {size.width() + 42, height};
    case CT_LineEdit:
    // For line edits the 12 makes up for the 6 that subElementRect takes off either side, so the
    // text keeps the width it asked for.
    case CT_SpinBox: return {stock.width() + 12, height};
    case CT_ToolButton: return stock.expandedTo({controlHeight, controlHeight});
    case CT_ItemViewItem:
    // Part of the extra 8 is used up by the 4 by which subElementRect moves an item's text to the
    // right.
    case CT_HeaderSection: return {stock.width() + 8, std::max(stock.height(), 26)};
    case CT_ProgressBar: return {stock.width(), 6};
    case CT_MenuItem: return as<QStyleOptionMenuItem>(option) ? menuItemSize(*as<QStyleOptionMenuItem>(option)) : stock;
    default: return stock;
    }
}

QRect WidgetStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect stock = QProxyStyle::subElementRect(element, option, widget);
    // Only a framed line edit is inset; an unframed one, such as a cell's editor, keeps the full
    // width.
    if (const auto* frame = as<QStyleOptionFrame>(option); frame && element == SE_LineEditContents)
        return frame->lineWidth > 0 ? stock.adjusted(6, 0, -6, 0) : stock;
    if (element == SE_ItemViewItemText)
        return stock.adjusted(4, 0, 0, 0);
    if (const auto* header = as<QStyleOptionHeader>(option); header && element == SE_HeaderArrow) {
        // The base rectangle covers icon and text together. With its left edge at 6, an icon 16
        // wide and a margin of 4, the text starts at 26.
        int textStart = QProxyStyle::subElementRect(SE_HeaderLabel, option, widget).left();
        if (!header->icon.isNull()) {
            const int extent = pixelMetric(PM_SmallIconSize, option, widget);
            textStart +=
                header->icon.actualSize({extent, extent}).width() + pixelMetric(PM_HeaderMargin, option, widget);
        }
        return headerArrowBesideLabel(*header, stock, textStart);
    }
    return stock;
}

QRect WidgetStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                  const QWidget* widget) const
{
    if (const auto* bar = as<QStyleOptionSlider>(option); bar && control == CC_ScrollBar)
        return scrollBarPart(*bar, part);
    // Leaves 26 on the right free for the arrow.
    if (control == CC_ComboBox && part == SC_ComboBoxEditField)
        return option->rect.adjusted(10, 1, -26, -1);
    // Reaches 3 beyond the box at top and bottom, so that the list keeps the same gap whether it
    // opens below or above.
    if (control == CC_ComboBox && part == SC_ComboBoxListBoxPopup)
        return option->rect.adjusted(0, -3, 0, 3);
    const QRect stock = QProxyStyle::subControlRect(control, option, part, widget);
    return control == CC_SpinBox && part == SC_SpinBoxEditField ? stock.adjusted(4, 0, 0, 0) : stock;
}

void WidgetStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // The helper may leave pen, brush or hints changed; restoring first gives the base style and
    // the caller the painter as it was. The option must not be null.
    painter->save();
    const bool isPainted = paintPrimitive(element, *option, *painter, widget);
    painter->restore();
    if (!isPainted)
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void WidgetStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (const auto* box = as<QStyleOptionComboBox>(option); box && element == CE_ComboBoxLabel) {
        QStyleOptionComboBox shortened = *box;
        // A box 160 wide with an icon of 16 has 160 - 38 - 20 = 102 left for its text. What does
        // not fit ends in an ellipsis instead of being cut off.
        const int room = box->rect.width() - 38 - (box->currentIcon.isNull() ? 0 : box->iconSize.width() + 4);
        shortened.currentText = box->fontMetrics.elidedText(box->currentText, Qt::ElideRight, room);
        return QProxyStyle::drawControl(element, &shortened, painter, widget);
    }
    // The base style would place the parts by its own measures, not by those of this style.
    if (const auto* header = as<QStyleOptionHeader>(option); header && element == CE_Header) {
        painter->save();
        // Intersecting keeps a clip that the view has already set.
        painter->setClipRect(header->rect, Qt::IntersectClip);
        // The background goes first, since label and arrow are painted over it.
        drawControl(CE_HeaderSection, header, painter, widget);
        QStyleOptionHeader part = *header;
        part.rect = subElementRect(SE_HeaderLabel, header, widget);
        drawControl(CE_HeaderLabel, &part, painter, widget);
        if (header->sortIndicator != QStyleOptionHeader::None) {
            // Asked of the whole header and not of `part`, whose rectangle has by now shrunk to
            // the label.
            part.rect = subElementRect(SE_HeaderArrow, header, widget);
            drawPrimitive(PE_IndicatorHeaderArrow, &part, painter, widget);
        }
        painter->restore();
        return;
    }
    painter->save();
    const bool isPainted = paintControl(element, *option, *painter, widget);
    painter->restore();
    if (!isPainted)
        QProxyStyle::drawControl(element, option, painter, widget);
}

void WidgetStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // Painting uses the rectangles that subControlRect also reports for mouse hits, so what is
    // seen and what can be clicked agree.
    const auto rectOf = [&](SubControl part) { return subControlRect(control, option, part, widget); };
    // Scroll bars, sliders and dials share this option type, so the control is tested too; a dial
    // goes to the base style.
    const auto* slider = as<QStyleOptionSlider>(option);
    painter->save();
    if (slider && control == CC_ScrollBar)
        paintScrollBar(*painter, *slider, rectOf(SC_ScrollBarSlider));
    else if (slider && control == CC_Slider)
        paintSlider(*painter, *slider, rectOf(SC_SliderHandle));
    else if (const auto* comboBox = as<QStyleOptionComboBox>(option))
        paintComboBox(*painter, *comboBox);
    else if (const auto* spinBox = as<QStyleOptionSpinBox>(option))
        paintSpinBox(*painter, *spinBox, rectOf(SC_SpinBoxUp), rectOf(SC_SpinBoxDown));
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    painter->restore();
}

} // namespace qm
