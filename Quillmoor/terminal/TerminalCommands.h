#pragma once

namespace qm {

class Menu;
class SessionManager;

/// The menu items that act on the tabs of one main window. They keep their enabled state up to date by themselves.
namespace TerminalCommands {

/// The font size items, for the menu "Darstellung".
void addFontItems(Menu& menu, SessionManager& sessions);
/// The items of the menu "Sitzung".
void addSessionItems(Menu& menu, SessionManager& sessions);

} // namespace TerminalCommands

} // namespace qm
