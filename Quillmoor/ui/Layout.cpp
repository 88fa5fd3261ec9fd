#include "Quillmoor/ui/Layout.h"

#include <QEvent>

namespace qm {

namespace {

QBoxLayout* filled(QBoxLayout* box, int spacing, std::initializer_list<BoxItem> items)
{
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
    while (const std::unique_ptr<QLayoutItem> item{layout->takeAt(0)}) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (item->layout()) {
            clearLayout(item->layout());
        }
    }
}

ScrollArea::ScrollArea(QLayout* content)
{
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(boxed(content));
    widget()->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize ScrollArea::sizeHint() const
{
    return widget()->sizeHint();
}

QSize ScrollArea::minimumSizeHint() const
{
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
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace qm
