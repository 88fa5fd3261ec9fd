#pragma once

#include "QuillmoorPlatform/base/Secret.h"

#include <QLineEdit>

#include <functional>

namespace qm {

/// One line of text input.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(const QString& placeholder = {});

    /// Return runs this action instead of reaching the sheet's default button.
    void setReturnAction(std::function<void()> action);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_returnAction;
};

/// A masked field.
class PasswordField : public TextField {
    Q_OBJECT

public:
    explicit PasswordField(const QString& placeholder = {});

    Secret secret() const { return Secret::fromText(text()); }
};

/// Gives the widget the keyboard focus after half a second, if it is still shown then.
void focusAfterDelay(QWidget* widget, bool enabled = true);

} // namespace qm
