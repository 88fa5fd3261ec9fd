/*
 * Builds the window for a failed start out of plain widgets and runs an event loop of its own, so
 * the caller goes on only after the window is gone. The quit button and the keys both end in
 * closing the window.
 */
#include "Quillmoor/app/FatalErrorWindow.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/PageWindow.h"
#include "Quillmoor/ui/Painting.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAction>
#include <QApplication>

namespace qm {

void showFatalError(const QString& message, const QString& detail)
{
    auto* page = new QWidget;
    page->setWindowTitle(Tr::tr("Quillmoor"));
    setBackground(page, Palette::background);
    // Without a detail the window is 500 by 220; the extra paragraph raises the height to 280.
    auto* window =
        identify(new PageWindow(page->windowTitle(), page, {500, detail.isEmpty() ? 220 : 280}), "fatalError");
    auto* close = identify(new Button(
                               Tr::tr("Beenden"), [window] { window->close(); }, Button::Role::Primary),
                           "fatalError.quit");
    // The window is no dialog, so Return and Escape do not reach the button by themselves.
    auto* closeByKey = new QAction(window);
    // Return is the key of the main block, Enter the one of the keypad.
    closeByKey->setShortcuts({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape});
    QObject::connect(closeByKey, &QAction::triggered, window, &QWidget::close);
    window->addAction(closeByKey);
    auto* about = paragraph(detail, uiFont(), Palette::secondary);
    about->setVisible(!detail.isEmpty());
    page->setLayout(padded(
        24,
        vbox(12, {paragraph(Tr::tr("Quillmoor kann nicht starten"), uiFont(FontSize::title2, QFont::Bold)),
                  paragraph(message, uiFont(), Palette::secondary), about, Stretch{}, hbox(0, {Stretch{}, close})})));
    window->show();
    close->setFocus();
    // Blocks here; Qt ends the loop by default once the last visible window has closed.
    QApplication::exec();
}

} // namespace qm
