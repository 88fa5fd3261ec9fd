/*
 * Keeps the key combinations in one table, which supplies the sequences for Qt, the German texts
 * for display and the test of raw key events. Lookups go by the Shortcut value, placeholders in
 * texts by the entry's name. All three uses read the same row, so changing its keys changes them
 * together.
 */
#include "Quillmoor/ui/Shortcuts.h"

#include <QKeyEvent>

namespace qm {

namespace {

struct Entry {
    Shortcut shortcut;
    const char* name;
    QKeyCombination keys;
    // A second key that works with the same modifiers; Key_unknown means there is none.
    Qt::Key alternative = Qt::Key_unknown;
};

constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;

constexpr Entry table[] = {
    {Shortcut::NewWindow, "NewWindow", ctrlShift | Qt::Key_N},
    {Shortcut::Settings, "Settings", ctrl | Qt::Key_Comma},
    {Shortcut::Quit, "Quit", ctrlShift | Qt::Key_Q},
    {Shortcut::Help, "Help", Qt::Key_F1},
    {Shortcut::FontLarger, "FontLarger", ctrl | Qt::Key_Plus, Qt::Key_Equal},
    {Shortcut::FontSmaller, "FontSmaller", ctrl | Qt::Key_Minus},
    {Shortcut::FontReset, "FontReset", ctrl | Qt::Key_0},
    {Shortcut::CloseTab, "CloseTab", ctrlShift | Qt::Key_W},
    {Shortcut::DuplicateTab, "DuplicateTab", ctrlShift | Qt::Key_D},
    {Shortcut::Reconnect, "Reconnect", ctrlShift | Qt::Key_R},
    {Shortcut::SyncNow, "SyncNow", ctrlShift | Qt::Key_S},
    {Shortcut::NextTab, "NextTab", ctrl | Qt::Key_PageDown},
    {Shortcut::PreviousTab, "PreviousTab", ctrl | Qt::Key_PageUp},
    {Shortcut::Tab1, "Tab1", alt | Qt::Key_1},
    {Shortcut::Tab2, "Tab2", alt | Qt::Key_2},
    {Shortcut::Tab3, "Tab3", alt | Qt::Key_3},
    {Shortcut::Tab4, "Tab4", alt | Qt::Key_4},
    {Shortcut::Tab5, "Tab5", alt | Qt::Key_5},
    {Shortcut::Tab6, "Tab6", alt | Qt::Key_6},
    {Shortcut::Tab7, "Tab7", alt | Qt::Key_7},
    {Shortcut::Tab8, "Tab8", alt | Qt::Key_8},
    {Shortcut::Tab9, "Tab9", alt | Qt::Key_9},
    {Shortcut::TerminalCopy, "TerminalCopy", ctrlShift | Qt::Key_C},
    {Shortcut::TerminalPaste, "TerminalPaste", ctrlShift | Qt::Key_V},
    {Shortcut::TerminalFind, "TerminalFind", ctrlShift | Qt::Key_F},
    {Shortcut::FilesRefresh, "FilesRefresh", ctrl | Qt::Key_R},
    {Shortcut::FilesSelectAll, "FilesSelectAll", ctrl | Qt::Key_A},
};

// Expects the table to have a row for the shortcut, as the search result is dereferenced directly.
// A new Shortcut needs its row before anything asks for it.
const Entry& entryOf(Shortcut shortcut)
{
    return *std::ranges::find(table, shortcut, &Entry::shortcut);
}

QString keyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_PageDown: return "Bild↓";
    case Qt::Key_PageUp: return "Bild↑";
    case Qt::Key_Minus: return "−";
    default: return QKeySequence(key).toString();
    }
}

} // namespace

Shortcut tabShortcut(int number)
{
    // Counts on Tab1 to Tab9 having consecutive values: 3 gives Tab1 + 2, while 0 becomes Tab1 and
    // 12 becomes Tab9.
    return Shortcut(int(Shortcut::Tab1) + std::clamp(number, 1, 9) - 1);
}

QKeyCombination shortcutKeys(Shortcut shortcut)
{
    return entryOf(shortcut).keys;
}

QList<QKeySequence> shortcutSequences(Shortcut shortcut)
{
    const Entry& entry = entryOf(shortcut);
    QList<QKeySequence> sequences{QKeySequence(entry.keys)};
    // FontLarger, for one, yields Ctrl with Plus and then Ctrl with Equal.
    if (entry.alternative != Qt::Key_unknown)
        sequences.append(QKeySequence(entry.keys.keyboardModifiers() | entry.alternative));
    return sequences;
}

QString shortcutText(Shortcut shortcut)
{
    const QKeyCombination keys = shortcutKeys(shortcut);
    QString text;
    if (keys.keyboardModifiers() & Qt::ControlModifier)
        text += "Strg+";
    if (keys.keyboardModifiers() & Qt::AltModifier)
        text += "Alt+";
    if (keys.keyboardModifiers() & Qt::ShiftModifier)
        text += "Umschalt+";
    return text + keyText(keys.key());
}

bool matches(const QKeyEvent& event, Shortcut shortcut)
{
    const Entry& entry = entryOf(shortcut);
    const int key = event.key();
    // Without the first test, an unrecognised key would equal the Key_unknown that stands for no
    // alternative.
    if (key == Qt::Key_unknown || (key != entry.keys.key() && key != entry.alternative))
        return false;
    // Leaves out flags such as KeypadModifier, so that Ctrl+0 on the keypad counts as well.
    Qt::KeyboardModifiers modifiers = event.modifiers() & (ctrlShift | alt | Qt::MetaModifier);
    // Whether a digit or a sign needs Shift is up to the keyboard layout.
    if (key < Qt::Key_A)
        modifiers.setFlag(Qt::ShiftModifier, false);
    // Modifiers must be equal, not just contained, which keeps Ctrl+Shift+R (Reconnect) apart from
    // Ctrl+R (FilesRefresh). Ctrl+Shift+Plus has lost its Shift above and so matches FontLarger.
    return modifiers == entry.keys.keyboardModifiers();
}

bool isWindowShortcut(const QKeyEvent& event)
{
    return std::ranges::any_of(table, [&](const Entry& entry) {
        // Goes by the order of the enumerators, so a shortcut declared after Tab9 is left out even
        // when its keys match.
        return entry.shortcut <= Shortcut::Tab9 && entry.shortcut != Shortcut::Help && matches(event, entry.shortcut);
    });
}

QString withShortcutTexts(QString text)
{
    // Turns "{NewWindow}" into "Strg+Umschalt+N"; a name in braces that the table lacks stays as
    // it is.
    if (text.contains('{')) {
        for (const Entry& entry : table)
            text.replace(QString("{%1}").arg(entry.name), shortcutText(entry.shortcut));
    }
    return text;
}

} // namespace qm
