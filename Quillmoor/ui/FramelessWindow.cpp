/*
 * Does with child widgets and mouse events what a system frame would do. The buttons and the rim
 * are children that lie above the content, and the rim is masked to its outer pixels so that the
 * inside stays clickable. A press that reaches the window in its top strip is kept in
 * `m_dragStart`; once the pointer has moved far enough, the window system takes over the move.
 * Resizing is handed over from the rim in the same way. Both need the native window handle, which
 * a shown window has.
 */
#include "Quillmoor/ui/FramelessWindow.h"

#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace qm {

namespace {

void toggleMaximized(QWidget* window)
{
    // Equal limits mean a fixed size, as after `freezeSize`, and such a window must not be
    // maximised by a double click either. The exclusive or flips only the maximised bit and keeps
    // the other states.
    if (window->minimumSize() != window->maximumSize())
        window->setWindowState(window->windowState() ^ Qt::WindowMaximized);
}

bool isTitleBarPress(const QMouseEvent& event)
{
    return event.button() == Qt::LeftButton && event.position().y() < FramelessWindow::titleBarHeight;
}

/// A coloured dot that shows its symbol while the pointer is over any of the three.
class WindowButton : public QAbstractButton {
public:
    WindowButton(const QString& name, QString symbol, QColor color, std::function<void()> action)
        : m_symbol(std::move(symbol)),
          m_color(color)
    {
        setAccessibleName(name);
        setPlainToolTip(this, name);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(20, 20);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor color = isEnabled() ? m_color : Palette::border;
        // Of the 20 pixels, 4 go on each side, and a radius of 6 turns the remaining 12 by 12 into
        // a circle.
        fillRounded(painter, rect().adjusted(4, 4, -4, -4), 6, isDown() ? color.darker(130) : color);
        if (isEnabled() && parentWidget()->underMouse())
            paintSymbol(painter, rect(), m_symbol, 8, Palette::bar);
    }

private:
    QString m_symbol;
    QColor m_color;
};

QWidget* makeWindowButtons(QWidget* window)
{
    auto* close = new WindowButton(Tr::tr("Fenster schließen"), "xmark", Palette::red, [window] { window->close(); });
    auto* minimize =
        new WindowButton(Tr::tr("Minimieren"), "minus", Palette::yellow, [window] { window->showMinimized(); });
    auto* zoom = new WindowButton(Tr::tr("Maximieren"), "plus", Palette::green, [window] { toggleMaximized(window); });

    QWidget* buttons = boxed(hbox(
        0, {identify(close, "window.close"), identify(minimize, "window.minimize"), identify(zoom, "window.zoom")}));
    buttons->setParent(window);
    // Makes Qt repaint the strip, and the buttons in it, when the pointer enters or leaves. The
    // symbols depend on the strip's hover state, so they would otherwise not change in time.
    buttons->setAttribute(Qt::WA_Hover);
    buttons->adjustSize();
    // No layout places the strip. At a height of 20 it lands at y = (40 - 20) / 2 = 10.
    buttons->move(10, (FramelessWindow::titleBarHeight - buttons->height()) / 2);
    return buttons;
}

/// The rim of the window: a hairline to see it by, and a few pixels to resize it by.
class WindowEdges : public QWidget {
public:
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // change on hovering.
    explicit WindowEdges(QWidget* window) : QWidget(window) { setMouseTracking(true); }

protected:
    // The mask leaves a ring 4 pixels wide. Clicks further in go to the widgets below, and the
    // ring has to be cut anew for each size.
    void resizeEvent(QResizeEvent*) override { setMask(QRegion(rect()) - rect().adjusted(grip, grip, -grip, -grip)); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        strokeRounded(painter, rect(), 0, withOpacity(Palette::white, 0.1));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const Qt::Edges edges = edgesAt(event->pos());
        if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
            setCursor(Qt::SizeBDiagCursor);
        else
            setCursor(edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            window()->windowHandle()->startSystemResize(edgesAt(event->pos()));
    }

private:
    static constexpr int grip = 4;
    static constexpr int corner = 16;

    Qt::Edges edgesAt(const QPoint& point) const
    {
        // Corners reach 16 pixels along the rim, so they are easier to hit than its 4 pixels. In a
        // window of 800 by 600, (2, 10) is left and top and resizes diagonally, while (2, 100) is
        // left only.
        Qt::Edges edges;
        edges.setFlag(Qt::LeftEdge, point.x() < corner);
        edges.setFlag(Qt::RightEdge, point.x() >= width() - corner);
        edges.setFlag(Qt::TopEdge, point.y() < corner);
        edges.setFlag(Qt::BottomEdge, point.y() >= height() - corner);
        return edges;
    }
};

} // namespace

// Later children lie higher, so the rim is above the buttons.
FramelessWindow::FramelessWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_buttons(makeWindowButtons(this)),
      m_edges(new WindowEdges(this))
{
    // Always, because a window that is on screen cannot be given an alpha channel later.
    setAttribute(Qt::WA_TranslucentBackground);
}

void FramelessWindow::setOpaque(bool isOpaque)
{
    m_isOpaque = isOpaque;
    update();
}

void FramelessWindow::freezeSize()
{
    // The rim is still painted but lets the mouse through, so nothing offers to resize any more.
    setFixedSize(size());
    m_edges->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The name must match the one given in `makeWindowButtons`, since `findChild` returns null for
    // an unknown one.
    m_buttons->findChild<QWidget*>("window.zoom")->setEnabled(false);
}

QWidget* FramelessWindow::content() const
{
    // Needs `setContent` to have run, because there is no layout before that.
    return layout()->itemAt(0)->widget();
}

void FramelessWindow::setContent(QWidget* content)
{
    setLayout(vbox(0, {content}));
    // The layout makes the content the newest child and so the topmost, where it would cover the
    // buttons and the rim.
    content->lower();
}

void FramelessWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        m_buttons->setHidden(isFullScreen());
        // A maximised window keeps its buttons but has no edges to drag; in full screen both go.
        m_edges->setHidden(isFullScreen() || isMaximized());
    }
    QWidget::changeEvent(event);
}

void FramelessWindow::resizeEvent(QResizeEvent*)
{
    m_edges->setGeometry(rect());
}

void FramelessWindow::paintEvent(QPaintEvent*)
{
    if (m_isOpaque)
        QPainter(this).fillRect(rect(), Palette::background);
}

void FramelessWindow::mousePressEvent(QMouseEvent* event)
{
    // A press elsewhere or with another button clears the start, so that no old one can begin a
    // move.
    m_dragStart = isTitleBarPress(*event) ? std::optional(event->pos()) : std::nullopt;
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Not on the press already: the window manager would keep the second click of a double click.
    if (m_dragStart && (event->pos() - *m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, because the release may go to the window system, and later moves must not
        // start a second drag.
        m_dragStart.reset();
        windowHandle()->startSystemMove();
    }
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragStart.reset();
}

void FramelessWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click here and not to `mousePressEvent`, so it begins
    // no drag.
    m_dragStart.reset();
    if (isTitleBarPress(*event))
        titleBarDoubleClick(this);
}

void titleBarDoubleClick(QWidget* window)
{
    const auto action = Preferences::standard().text(titleBarDoubleClickKey);
    if (!window || action == "None")
        return;
    if (action == "Minimize")
        window->showMinimized();
    else
        toggleMaximized(window);
}

void bringForward(QWidget* window)
{
    // Clears only the minimised bit, so a window that was maximised comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace qm
