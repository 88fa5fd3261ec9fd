#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace qm {

/// Shows that something is going on. It turns only while it is shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int size = 16);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void timerEvent(QTimerEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QBasicTimer m_timer;
    int m_angle = 0;
};

} // namespace qm
