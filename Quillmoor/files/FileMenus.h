#pragma once

#include "Quillmoor/files/PaneSide.h"

namespace qm {

class FileBrowserSession;
class FilePane;
class Menu;
struct FileEntry;

/// The menus of a pane.
namespace FileMenus {

void fillSource(Menu& menu, FilePane& pane);
void fillActions(Menu& menu, FileBrowserSession& browser, PaneSide side);
/// For the list where it has no entry.
void fillFolder(Menu& menu, FileBrowserSession& browser, PaneSide side);
/// Its commands act on all marked rows when the entry is one of them, else on the entry alone.
void fillRow(Menu& menu, FileBrowserSession& browser, PaneSide side, const FileEntry& entry);

} // namespace FileMenus

} // namespace qm
