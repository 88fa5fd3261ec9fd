#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace qm::bench {

/// The longest time for which the main thread did not come back to its event loop, while it is watched.
class LongestStall {
public:
    LongestStall()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_ticks.start();
    }

    double milliseconds() const { return double(m_longest); }

private:
    QTimer m_ticks;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

} // namespace qm::bench
