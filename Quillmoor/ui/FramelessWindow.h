#pragma once

#include <QWidget>

#include <optional>

namespace qm {

/// A window without the system's frame. It brings its own three buttons, is resized at its edges, and takes whatever
/// press no child accepts in its top strip as meant for a title bar.
///
/// It has per-pixel alpha: where its children paint nothing or paint translucently, the desktop shows through, unless
/// it is set opaque.
class FramelessWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleBarHeight = 40;

    FramelessWindow();

    bool isOpaque() const { return m_isOpaque; }
    void setOpaque(bool isOpaque);
    /// Keeps the size that the window has now.
    void freezeSize();
    /// Everything but the three buttons and the edges.
    QWidget* content() const;

protected:
    /// Fills the window, below the buttons and the edges.
    void setContent(QWidget* content);

    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* m_buttons;
    QWidget* m_edges;
    std::optional<QPoint> m_dragStart;
    bool m_isOpaque = true;
};

/// The preference that says what a double click on the title bar does: "Minimize", "None", or else zoom.
inline constexpr auto titleBarDoubleClickKey = "AppleActionOnDoubleClick";

/// Maximises or restores the window, unless the user's preferences ask to minimise it or to do nothing.
void titleBarDoubleClick(QWidget* window);

/// Shows the window in front of all others, also when it is minimised.
void bringForward(QWidget* window);

} // namespace qm
