#pragma once

#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Sheet.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

namespace qm::test {

/// A window over an empty store and keyring, whose controls are found by their texts.
class ScreenFixture : public StoreFixture {
protected:
    ScreenFixture()
    {
        clearKeyring();
        window.setLayout(vbox(0));
        window.resize(900, 700);
        window.show();
    }

    /// The topmost sheet, or else the window.
    QWidget* front()
    {
        QWidget* sheet = attachedSheet(&window);
        return sheet ? sheet : &window;
    }

    /// Waits for a control in front that can be used and has this text; null when none comes.
    template <typename Control>
    Control* find(const QString& text)
    {
        Control* found = nullptr;
        EXPECT_TRUE(eventually([&] {
            for (Control* control : front()->findChildren<Control*>()) {
                if (control->isVisible() && control->isEnabled() && control->text().contains(text))
                    found = control;
            }
            return found;
        })) << text.toStdString();
        return found;
    }

    bool shows(const QString& text) { return find<Label>(text); }

    void press(const QString& title)
    {
        if (Button* button = find<Button>(title))
            button->click();
    }

    /// Chooses from the context menu of the widget's top edge.
    static void choose(QWidget* widget, const QString& title)
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, {5, 5}, widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        menu->close();
        for (QAction* item : menu->actions()) {
            if (item->text() == title)
                item->trigger();
        }
    }

    QWidget window;
};

} // namespace qm::test
