#pragma once

#include <QWidget>

namespace qm {

class AppLock;

/// Lies over the whole content of one window while the application is locked, shows the locked screen and keeps
/// every click, scroll and drop away from what is below it.
class CoverView : public QWidget {
public:
    /// Covers the widget, usually a whole window, and follows its size.
    CoverView(AppLock& lock, QWidget* covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}
};

} // namespace qm
