#pragma once

#include <QWidget>

#include <functional>

namespace qm {

/// The row above the hosts that opens a shell on this computer: a double click opens one, and each further click of
/// the same quick series another.
class LocalTerminalRow : public QWidget {
public:
    explicit LocalTerminalRow(std::function<void()> onOpen);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void countClick(const QMouseEvent& event);

    std::function<void()> m_onOpen;
    int m_clicks = 0;
    quint64 m_lastClickAt = 0;
};

} // namespace qm
