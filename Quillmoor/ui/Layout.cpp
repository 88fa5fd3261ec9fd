/*
 * Builds box layouts from short lists of items and provides a vertical scroll area with a scroll
 * bar laid over its content. The box functions return the layout they were given or made, so calls
 * nest into one expression; append decides what each item becomes. In the scroll area, Qt's hidden
 * bar holds the real state, and followBar copies it to the visible one whenever the range or the
 * size changes.
 */
#include "Quillmoor/ui/Layout.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace qm {

namespace {

QBoxLayout* filled(QBoxLayout* box, int spacing, std::initializer_list<BoxItem> items)
{
    // Without this a layout that is set on a widget takes its margins from the style.
    box->setContentsMargins({});
    box->setSpacing(spacing);
    for (const BoxItem& item : items)
        append(box, item);
    return box;
}

} // namespace

BoxItem stretched(BoxItem item, int factor)
{
    item.stretch = factor;
    return item;
}

BoxItem aligned(QWidget* widget, Qt::Alignment alignment)
{
    BoxItem item(widget);
    item.alignment = alignment;
    return item;
}

QBoxLayout* hbox(int spacing, std::initializer_list<BoxItem> items)
{
    return filled(new QHBoxLayout, spacing, items);
}

QBoxLayout* vbox(int spacing, std::initializer_list<BoxItem> items)
{
    return filled(new QVBoxLayout, spacing, items);
}

void append(QBoxLayout* box, const BoxItem& item)
{
    // The order matters: a stretched widget has both a widget and a stretch factor, and must be
    // added as a widget. A null widget matches none of the branches and adds nothing, but wrapped
    // in stretched() it still leaves its flexible space.
    if (item.widget)
        box->addWidget(item.widget, item.stretch, item.alignment);
    else if (item.layout)
        box->addLayout(item.layout, item.stretch);
    else if (item.stretch > 0)
        box->addStretch(item.stretch);
    else if (item.space > 0)
        box->addSpacing(item.space);
}

QBoxLayout* padded(int margin, QBoxLayout* box)
{
    return padded(margin, margin, box);
}

QBoxLayout* padded(int horizontal, int vertical, QBoxLayout* box)
{
    box->setContentsMargins(horizontal, vertical, horizontal, vertical);
    return box;
}

QWidget* boxed(QLayout* layout)
{
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

void clearLayout(QLayout* layout)
{
    // Each round takes the first item until none is left, and the unique_ptr deletes the item.
    // Deleting a widget's item does not delete the widget, so that is done separately; a nested
    // layout is its own item and goes once the recursion has emptied it.
    while (const std::unique_ptr<QLayoutItem> item{layout->takeAt(0)}) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (item->layout()) {
            clearLayout(item->layout());
        }
    }
}

ScrollArea::ScrollArea(QLayout* content) : m_bar(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar lies over the content. Whenever Qt lays out a bar of its own that does, it first searches every widget
    // inside for table headers to keep clear of, so each row added to a long list cost more than the one before. Its
    // bar stays hidden and keeps taking the wheel and the keys; this one shows it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar->hide();
    QScrollBar* hidden = verticalScrollBar();
    connect(hidden, &QScrollBar::rangeChanged, this, &ScrollArea::followBar);
    // The two bars drive each other. This comes to rest because setValue emits nothing when the
    // value stays the same.
    connect(hidden, &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
    connect(m_bar, &QScrollBar::valueChanged, hidden, &QScrollBar::setValue);
    setWidgetResizable(true);
    setWidget(boxed(content));
    // Has to come after setWidget, which turns the filling of the background on.
    widget()->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize ScrollArea::sizeHint() const
{
    return widget()->sizeHint();
}

QSize ScrollArea::minimumSizeHint() const
{
    // There is no horizontal scrolling, so the content's minimum width is required; the height may
    // shrink to nothing.
    return {widget()->minimumSizeHint().width(), 0};
}

bool ScrollArea::hasHeightForWidth() const
{
    // Outside a dialog the height would become the least that the window can have.
    return window()->windowType() == Qt::Dialog && widget()->hasHeightForWidth();
}

int ScrollArea::heightForWidth(int width) const
{
    return widget()->heightForWidth(width);
}

bool ScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // QScrollArea filters the events of its widget. When the content's layout changes, the size
    // hints here change too, and updateGeometry makes the outer layout ask again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    const bool handled = QScrollArea::eventFilter(watched, event);
    // After the base class, which adapts the hidden bar to the new size in its own filter; before
    // that, followBar would copy old numbers.
    if (watched == widget() && event->type() == QEvent::Resize)
        followBar();
    return handled;
}

void ScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    followBar();
}

void ScrollArea::followBar()
{
    const QScrollBar* hidden = verticalScrollBar();
    // The range goes before the value, since setValue clamps to the range in force.
    m_bar->setRange(hidden->minimum(), hidden->maximum());
    m_bar->setPageStep(hidden->pageStep());
    m_bar->setSingleStep(hidden->singleStep());
    m_bar->setValue(hidden->value());
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
    // At a width of 400 and an extent of 12 the bar starts at x 388; visualRect mirrors that to 0
    // for right-to-left layouts.
    m_bar->setGeometry(QStyle::visualRect(layoutDirection(), rect(), {width() - extent, 0, extent, height()}));
    m_bar->setVisible(hidden->maximum() > hidden->minimum());
    m_bar->raise();
}

} // namespace qm
