#pragma once

#include "Quillmoor/ui/Shortcuts.h"

#include <QMenu>

#include <functional>

namespace qm {

/// A menu whose titles show as they stand. It ends with its owner, so actions may refer to that.
class Menu : public QMenu {
    Q_OBJECT

public:
    explicit Menu(QWidget* owner, const QString& title = {});

    QAction* addItem(const QString& title, std::function<void()> action, const QString& symbol = {});
    /// The keys work wherever the action is also added to a widget.
    QAction* addItem(const QString& title, Shortcut shortcut, std::function<void()> action);
    QAction* addDestructiveItem(const QString& title, std::function<void()> action, const QString& symbol = {});
    Menu* addSubmenu(const QString& title);

    /// Shows a menu that was made with `new` for this one time; it deletes itself when it has closed.
    void popUpOnce(const QPoint& globalPosition);
    /// The same, hanging from a button.
    void popUpOnceBelow(const QWidget* button);
    /// Where the menu hangs from a button: at its left edge, or its right edge when it would leave the window.
    QPoint positionBelow(const QWidget* button) const;

    static bool isDestructive(const QAction* action);
};

/// A command with keys, for one that several menus share.
QAction* makeAction(QObject* owner, const QString& title, Shortcut shortcut, std::function<void()> action);

/// Gives a widget a context menu, which `fill` builds anew each time. A menu left empty is not shown.
void setContextMenu(QWidget* widget, std::function<void(Menu&)> fill);

} // namespace qm
