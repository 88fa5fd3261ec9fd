#include "Quillmoor/ui/TextField.h"

#include <QKeyEvent>
#include <QTimer>

namespace qm {

TextField::TextField(const QString& placeholder)
{
    setPlaceholderText(placeholder);
}

void TextField::setReturnAction(std::function<void()> action)
{
    m_returnAction = std::move(action);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (m_returnAction && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        m_returnAction();
    else
        QLineEdit::keyPressEvent(event);
}

PasswordField::PasswordField(const QString& placeholder) : TextField(placeholder)
{
    setEchoMode(Password);
}

void focusAfterDelay(QWidget* widget, bool enabled)
{
    if (!enabled)
        return;
    QTimer::singleShot(std::chrono::milliseconds(500), widget, [widget] {
        // Whoever is typing in another field by now has been quicker; the rest of the word belongs there.
        const auto* field = qobject_cast<QLineEdit*>(widget->window()->focusWidget());
        if (widget->isVisible() && !(field && field->isVisible() && field->isModified()))
            widget->setFocus();
    });
}

} // namespace qm
