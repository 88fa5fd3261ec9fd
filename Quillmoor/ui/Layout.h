#pragma once

#include <QBoxLayout>
#include <QScrollArea>

#include <initializer_list>

namespace qm {

/// Flexible space in a box.
struct Stretch {};

/// Fixed space in a box, on top of its spacing.
struct Space {
    int size;
};

/// One thing in a box. A null widget is left out.
struct BoxItem {
    BoxItem(QWidget* widget) : widget(widget) {}
    BoxItem(QLayout* layout) : layout(layout) {}
    BoxItem(Stretch) : stretch(1) {}
    BoxItem(Space space) : space(space.size) {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
    int space = 0;
    Qt::Alignment alignment;
};

/// The item takes the room that is left over.
BoxItem stretched(BoxItem item, int factor = 1);
/// The widget keeps its own size at that place instead of filling its cell.
BoxItem aligned(QWidget* widget, Qt::Alignment alignment);

/// Items side by side, without margins.
QBoxLayout* hbox(int spacing, std::initializer_list<BoxItem> items = {});
/// Items one below the other, without margins.
QBoxLayout* vbox(int spacing, std::initializer_list<BoxItem> items = {});
void append(QBoxLayout* box, const BoxItem& item);

QBoxLayout* padded(int margin, QBoxLayout* box);
QBoxLayout* padded(int horizontal, int vertical, QBoxLayout* box);

/// A plain widget around a layout, for what is shown and hidden together.
QWidget* boxed(QLayout* layout);

/// Empties a layout. Its widgets vanish at once and are deleted later, so one of them may be the caller.
void clearLayout(QLayout* layout);

/// Scrolls a layout vertically, without frame or background, and asks for the height that would show all of it.
class ScrollArea : public QScrollArea {
public:
    explicit ScrollArea(QLayout* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followBar();

    QScrollBar* m_bar;
};

} // namespace qm
