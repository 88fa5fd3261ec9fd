#pragma once

namespace qm {

/// Loads the wording for this platform and the German texts of Qt's own menus and dialogs. Needs no display.
void installWording();

/// Gives the whole application its style, colours and typeface. To be called before the first widget is made.
void installAppearance();

} // namespace qm
