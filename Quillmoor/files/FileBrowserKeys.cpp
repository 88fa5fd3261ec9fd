/*
 * Turns a key press in a file tab into a function for the caller to run, or an empty one when the
 * key is to go its usual way. Nothing happens during the lookup itself; the returned function
 * holds references to the session or a pane, so it must run while the session lives. The filters
 * come first: open questions, text fields, foreign modifiers. After them the key is offered to the
 * side switch, then the commands on the selection, then the movement and typing of the active
 * pane, and the first non-empty answer wins.
 */
#include "Quillmoor/files/FileBrowserKeys.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/tabs/PasswordPrompt.h"
#include "Quillmoor/ui/Shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qm {

namespace {

using Action = std::function<void()>;

constexpr int rowsPerPage = 15;

// A trust question in either pane counts, even the inactive one, so file commands stay off until
// it is settled.
bool hasOpenQuestion(FileBrowserSession& browser)
{
    constexpr auto awaitingTrust = ConnectionState::Kind::awaitingTrust;
    return browser.conflict() || browser.prompt() || browser.pendingDelete() || browser.viewer() ||
           browser.left().state().kind == awaitingTrust || browser.right().state().kind == awaitingTrust;
}

// Climbs the parent chain, so a field or button nested inside the prompt counts as well; a null
// widget ends the climb with false.
bool isInPasswordPrompt(const QWidget* widget)
{
    return widget && (qobject_cast<const PasswordPrompt*>(widget) || isInPasswordPrompt(widget->parentWidget()));
}

Action sideAction(FileBrowserSession& browser, const QKeyEvent& event)
{
    const auto activate = [&browser](PaneSide side) { return [&browser, side] { browser.setActiveSide(side); }; };
    switch (event.key()) {
    case Qt::Key_Tab:
    // With two panes, forwards and backwards lead to the same place, so both keys share one case.
    case Qt::Key_Backtab: return activate(opposite(browser.activeSide()));
    case Qt::Key_Left: return activate(PaneSide::left);
    case Qt::Key_Right: return activate(PaneSide::right);
    default: return {};
    }
}

Action commandAction(FileBrowserSession& browser, const QKeyEvent& event)
{
    // The side is fixed at lookup, so the action keeps its target even if the active side changes
    // before it runs.
    const PaneSide side = browser.activeSide();
    switch (event.key()) {
    case Qt::Key_F2: return [&browser, side] { browser.promptRename(side); };
    case Qt::Key_F3: return [&browser, side] { browser.viewFile(side); };
    case Qt::Key_F5: return [&browser, side] { browser.copySelection(side, false); };
    case Qt::Key_F6: return [&browser, side] { browser.copySelection(side, true); };
    case Qt::Key_F7: return [&browser, side] { browser.promptNewFolder(side); };
    // Control+Backspace deletes like F8. Plain Backspace returns empty here and so reaches
    // paneAction, where it goes to the parent folder.
    case Qt::Key_Backspace:
        if (!(event.modifiers() & Qt::ControlModifier))
            return {};
        [[fallthrough]];
    case Qt::Key_F8:
    case Qt::Key_Delete: return [&browser, side] { browser.requestDelete(side); };
    default: return {};
    }
}

Action typingAction(FilePane& pane, const QKeyEvent& event)
{
    if (matches(event, Shortcut::FilesSelectAll))
        return [&pane] { pane.selectAll(); };
    if (matches(event, Shortcut::FilesRefresh))
        return [&pane] { pane.refresh(); };
    // Comes after the two shortcuts, which may themselves use Control; other Control combinations
    // must not end up as type-to-select.
    if (event.modifiers() & Qt::ControlModifier)
        return {};
    if (event.key() == Qt::Key_Space)
        return [&pane] { pane.toggleMark(); };

    // Counting code points rather than UTF-16 units lets a character outside the basic plane,
    // which takes two units, pass as one. Keys without text give an empty list and are refused.
    const QList<uint> characters = event.text().toUcs4();
    if (characters.size() != 1 || !QChar::isPrint(characters.first()))
        return {};
    // The text is copied because the event may be gone when the action runs.
    return [&pane, typed = event.text()] {
        if (!pane.typeSelect(typed))
            QApplication::beep();
    };
}

Action paneAction(FilePane& pane, const QKeyEvent& event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    const bool extend = event.modifiers() & Qt::ShiftModifier;
    const auto move = [&pane, extend](int delta) -> Action {
        return [&pane, delta, extend] { pane.moveCursor(delta, extend); };
    };
    const Action goUp = [&pane] { pane.goUp(); };
    const Action open = [&pane, isHeld = event.isAutoRepeat()] {
        // A held key would start an application many times over.
        if (const std::optional<FileEntry> entry = pane.cursorEntry(); entry && !isHeld)
            pane.open(*entry);
    };

    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return open;
    case Qt::Key_Backspace: return goUp;
    case Qt::Key_Escape: return [&pane] { pane.setMarked({}); };
    case Qt::Key_Home: return [&pane] { pane.cursorToEnd(false); };
    case Qt::Key_End: return [&pane] { pane.cursorToEnd(true); };
    case Qt::Key_PageUp: return move(-rowsPerPage);
    case Qt::Key_PageDown: return move(rowsPerPage);
    // Control turns the arrows into folder navigation: up leaves the folder, down opens the entry
    // under the cursor. Without it they move by one row, and Shift extends the selection.
    case Qt::Key_Up: return control ? goUp : move(-1);
    case Qt::Key_Down: return control ? open : move(1);
    default: return typingAction(pane, event);
    }
}

} // namespace

Action fileBrowserAction(FileBrowserSession& browser, const QKeyEvent& event, const QWidget& receiver)
{
    if (hasOpenQuestion(browser) || isInPasswordPrompt(&receiver))
        return {};
    // Keys typed into a field belong to the field; Escape alone leaves it and hands the focus back
    // to the view.
    if (qobject_cast<const QLineEdit*>(&receiver))
        return event.key() == Qt::Key_Escape ? [&browser] { browser.view()->setFocus(); } : Action();
    if (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier) || isWindowShortcut(event))
        return {};

    // Asked before the readiness check, so that Tab and the side arrows still lead away from a
    // pane that is not connected.
    if (Action action = sideAction(browser, event))
        return action;
    // The host picker and the other panels have keys of their own.
    if (!browser.activePane().isReady())
        return {};
    // Holding a function key must not start one transfer after the other.
    if (Action action = commandAction(browser, event))
        return event.isAutoRepeat() ? [] {} : action;
    return paneAction(browser.activePane(), event);
}

} // namespace qm
