#pragma once

#include <QWidget>

namespace qm {

class AppLock;
class Label;

/// The locked screen: the lock, its title, why the last unlock failed and the button that asks for the password.
class LockView : public QWidget {
public:
    explicit LockView(AppLock& lock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void showMessage();

    AppLock& m_lock;
    Label* m_message;
};

} // namespace qm
