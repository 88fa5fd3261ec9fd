/*
 * Fills the menus of a pane: its source, its actions, its empty area and a single row. The
 * commands hold references to the browser and the pane, so both must outlive the menu. Row
 * commands mostly name only a side and work on that pane's cursor and marks, which is why they
 * pass through a wrapper that first directs these to the clicked row.
 */
#include "Quillmoor/files/FileMenus.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/ui/Menu.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm::FileMenus {

namespace {

void addNewFolder(Menu& menu, FileBrowserSession& browser, PaneSide side)
{
    menu.addItem(Tr::tr("Neuer Ordner (F7)"), [&browser, side] { browser.promptNewFolder(side); });
}

} // namespace

void fillSource(Menu& menu, FilePane& pane)
{
    menu.addItem(Tr::tr("Dieser Mac"), [&pane] { pane.selectLocal(); });
    menu.addSeparator();
    menu.addItem(Tr::tr("Host wählen …"), [&pane] { pane.showPicker(); });
    // The local disk has no connection to renew.
    if (!pane.isLocal())
        menu.addItem(Tr::tr("Neu verbinden"), [&pane] { pane.connect(); });
}

void fillActions(Menu& menu, FileBrowserSession& browser, PaneSide side)
{
    FilePane& pane = browser.pane(side);
    addNewFolder(menu, browser, side);
    menu.addItem(Tr::tr("Aktualisieren (⌘R)"), [&pane] { pane.refresh(); });
    menu.addItem(Tr::tr("Alles auswählen (⌘A)"), [&pane] { pane.selectAll(); });
    menu.addItem(Tr::tr("Auswahl aufheben (Esc)"), [&pane] { pane.setMarked({}); });
}

void fillFolder(Menu& menu, FileBrowserSession& browser, PaneSide side)
{
    addNewFolder(menu, browser, side);
    menu.addItem(Tr::tr("Aktualisieren"), [&browser, side] { browser.pane(side).refresh(); });
}

void fillRow(Menu& menu, FileBrowserSession& browser, PaneSide side, const FileEntry& entry)
{
    FilePane& pane = browser.pane(side);
    // The entry is captured by value, since a reference into the pane's list would not survive a
    // new listing while the menu is open.
    const auto onRow = [&pane, entry](std::function<void()> command) {
        return [&pane, entry, command] {
            // The folder may have been listed again while the menu was open.
            if (!pane.rowOf(entry.path))
                return;
            // A marked row keeps all marks and only receives the cursor, so a command chosen on
            // one of three marked rows still finds all three. An unmarked row is clicked first, as
            // if by mouse.
            if (pane.marked().contains(entry.path))
                pane.setCursor(entry.path);
            else
                pane.click(entry);
            command();
        };
    };
    const auto addTransfer = [&](const QString& title, bool move) {
        // The other pane must be ready to receive. This is judged when the menu is built and does
        // not change while it is open.
        menu.addItem(title, onRow([&browser, side, move] { browser.copySelection(side, move); }))
            ->setEnabled(browser.pane(opposite(side)).isReady());
    };
    const bool isLeft = side == PaneSide::left;

    if (entry.isDirectoryLike())
        menu.addItem(Tr::tr("Öffnen"), onRow([&pane, entry] { pane.open(entry); }));
    else
        menu.addItem(Tr::tr("Ansehen (F3)"), onRow([&browser, side] { browser.viewFile(side); }));
    // The titles name the direction to the other pane: from the left side it is to the right.
    addTransfer(isLeft ? Tr::tr("Kopieren nach rechts (F5)") : Tr::tr("Kopieren nach links (F5)"), false);
    addTransfer(isLeft ? Tr::tr("Verschieben nach rechts (F6)") : Tr::tr("Verschieben nach links (F6)"), true);
    menu.addSeparator();
    menu.addItem(Tr::tr("Umbenennen (F2)"), onRow([&browser, side] { browser.promptRename(side); }));
    menu.addItem(Tr::tr("Rechte ändern …"), onRow([&browser, side] { browser.promptPermissions(side); }));
    // Not wrapped in onRow: a new folder concerns the pane, so it works even if the row is gone,
    // and leaves the marks alone.
    addNewFolder(menu, browser, side);
    menu.addItem(Tr::tr("Pfad kopieren"), onRow([&browser, side] { browser.copyPaths(side); }));
    // A remote file has no place in the Finder.
    if (pane.isLocal())
        menu.addItem(Tr::tr("Im Finder zeigen"), onRow([&browser, side] { browser.revealInFinder(side); }));
    menu.addSeparator();
    menu.addDestructiveItem(Tr::tr("Löschen (F8)"), onRow([&browser, side] { browser.requestDelete(side); }));
}

} // namespace qm::FileMenus
