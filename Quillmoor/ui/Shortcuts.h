#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QKeyEvent;

namespace qm {

/// Every key combination of the application. Outside a file tab none is a plain Ctrl+letter: those belong to the
/// terminal.
enum class Shortcut {
    NewWindow,
    Settings,
    Quit,
    Help,
    FontLarger,
    FontSmaller,
    FontReset,
    CloseTab,
    DuplicateTab,
    Reconnect,
    SyncNow,
    NextTab,
    PreviousTab,
    Tab1,
    Tab2,
    Tab3,
    Tab4,
    Tab5,
    Tab6,
    Tab7,
    Tab8,
    Tab9,
    TerminalCopy,
    TerminalPaste,
    TerminalFind,
    FilesRefresh,
    FilesSelectAll,
};

/// The shortcut of the tab with a number from 1, the Hosts tab, to 9.
Shortcut tabShortcut(int number);

/// The combination that is shown, and that the self-test presses.
QKeyCombination shortcutKeys(Shortcut shortcut);
/// That combination and its alternative, for a QAction.
QList<QKeySequence> shortcutSequences(Shortcut shortcut);
/// Such as "Strg+Umschalt+W".
QString shortcutText(Shortcut shortcut);

bool matches(const QKeyEvent& event, Shortcut shortcut);

/// Whether the keys are one of the window's commands, which a terminal with the focus leaves to the window.
bool isWindowShortcut(const QKeyEvent& event);

/// Replaces names in braces, such as "{CloseTab}", with the shortcuts' texts. resources/linux.ts uses these.
QString withShortcutTexts(QString text);

} // namespace qm
