#pragma once

#include <QWidget>

#include <optional>

namespace qm {

/// A slim scroll bar without track or arrows, which shows nothing while there is nothing to scroll.
class ScrollHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int thickness = 8;

    explicit ScrollHandle(QWidget* parent);

    struct State {
        int linesAbove = 0;
        int linesShown = 1;
        int linesBelow = 0;
        QColor color;

        bool operator==(const State&) const = default;
    };

    void setState(const State& state);

signals:
    void dragged(int linesAbove);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int hiddenLines() const { return m_state.linesAbove + m_state.linesBelow; }
    QRectF handle() const;

    State m_state;
    /// Where the handle is being held, from its top.
    std::optional<double> m_grip;
};

} // namespace qm
