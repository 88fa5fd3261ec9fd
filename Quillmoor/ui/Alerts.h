#pragma once

#include <QString>

#include <functional>

class QWidget;

// Each of these opens a small sheet on the owner's window and returns at once. The action runs after the sheet has
// closed, and never after the owner has gone.

namespace qm {

class Sheet;

/// A message with the button "OK".
Sheet* showAlert(QWidget* owner, const QString& title, const QString& message, const QString& buttonIdentifier = {});

struct Confirmation {
    QString title;
    QString message;
    /// The title of the default button.
    QString confirm;
    bool isDestructive = true;
    QString confirmIdentifier;
    QString cancelIdentifier;
};

Sheet* askToConfirm(QWidget* owner, const Confirmation& question, std::function<void()> action);

struct TextQuestion {
    QString title;
    QString placeholder;
    /// What the field holds at first, selected.
    QString text;
    /// The title of the default button.
    QString confirm;
};

Sheet* askForText(QWidget* owner, const TextQuestion& question, std::function<void(const QString&)> action);

} // namespace qm
