#pragma once

#include <QWidget>

#include <functional>

namespace qm {

/// The row above the hosts that opens a shell on this computer.
class LocalTerminalRow : public QWidget {
public:
    explicit LocalTerminalRow(std::function<void()> onOpen);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onOpen;
};

} // namespace qm
