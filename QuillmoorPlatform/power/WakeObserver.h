#pragma once

#include <QObject>

namespace qm {

/// Tells when the computer has woken from sleep. On a system without logind it stays silent.
class WakeObserver : public QObject {
    Q_OBJECT

public:
    explicit WakeObserver(QObject* parent = nullptr);

signals:
    void didWake();

private slots:
    void prepareForSleep(bool goingToSleep);
};

} // namespace qm
