/*
 * Builds menus out of titles and functions, and shows them once at a point, below a button or as a
 * context menu. Titles pass through withoutMnemonics on their way into a menu or action. The
 * functions are connected with the menu or the given owner as context, so a connection ends with
 * that object.
 */
#include "Quillmoor/ui/Menu.h"

#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"

#include <QAbstractScrollArea>

namespace qm {

namespace {

constexpr char destructiveProperty[] = "destructive";

} // namespace

Menu::Menu(QWidget* owner, const QString& title) : QMenu(withoutMnemonics(title), owner) {}

QAction* Menu::addItem(const QString& title, std::function<void()> action, const QString& symbol)
{
    QAction* item = addAction(withoutMnemonics(title));
    if (!symbol.isEmpty())
        item->setIcon(symbolIcon(symbol));
    // An empty std::function would throw when called, so it is not connected.
    if (action)
        connect(item, &QAction::triggered, this, std::move(action));
    return item;
}

QAction* Menu::addItem(const QString& title, Shortcut shortcut, std::function<void()> action)
{
    QAction* item = makeAction(this, title, shortcut, std::move(action));
    // Being the action's parent does not list it in the menu; this does.
    addAction(item);
    return item;
}

QAction* Menu::addDestructiveItem(const QString& title, std::function<void()> action, const QString& symbol)
{
    // The symbol is held back from addItem, which would give it the default colour, and set in red
    // below.
    QAction* item = addItem(title, std::move(action));
    item->setProperty(destructiveProperty, true);
    if (!symbol.isEmpty())
        item->setIcon(symbolIcon(symbol, Palette::red));
    return item;
}

Menu* Menu::addSubmenu(const QString& title)
{
    auto* submenu = new Menu(this, title);
    addMenu(submenu);
    return submenu;
}

void Menu::popUpOnce(const QPoint& globalPosition)
{
    // An empty menu would never hide, so it has to be deleted here.
    if (isEmpty())
        return deleteLater();
    // The deletion waits for the event loop, so an action that is triggered while the menu closes
    // still reaches its function.
    connect(this, &QMenu::aboutToHide, this, &QObject::deleteLater);
    popup(globalPosition);
}

void Menu::popUpOnceBelow(const QWidget* button)
{
    popUpOnce(positionBelow(button));
}

QPoint Menu::positionBelow(const QWidget* button) const
{
    const int menuWidth = sizeHint().width();
    // For a button 40 wide at x 700 in a window of 800, a menu of 180 would end at 880. The offset
    // becomes 40 - 180 = -140, and the menu spans 560 to 740, flush with the button's right edge.
    const bool fits = button->mapTo(button->window(), QPoint(menuWidth, 0)).x() <= button->window()->width();
    return button->mapToGlobal(QPoint(fits ? 0 : button->width() - menuWidth, button->height() + 4));
}

bool Menu::isDestructive(const QAction* action)
{
    return action && action->property(destructiveProperty).toBool();
}

QAction* makeAction(QObject* owner, const QString& title, Shortcut shortcut, std::function<void()> action)
{
    // QMenu shows what follows the tab in its shortcut column.
    auto* item = new QAction(withoutMnemonics(title) + '\t' + shortcutText(shortcut), owner);
    item->setShortcuts(shortcutSequences(shortcut));
    if (action)
        QObject::connect(item, &QAction::triggered, owner, std::move(action));
    return item;
}

void setContextMenu(QWidget* widget, std::function<void(Menu&)> fill)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto show = [widget, fill = std::move(fill)](const QPoint& position) {
        auto* menu = new Menu(widget);
        fill(*menu);
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        // A scroll area reports the position in the coordinates of its viewport, not its own.
        menu->popUpOnce((area ? area->viewport() : widget)->mapToGlobal(position));
    };
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, show);
}

} // namespace qm
