#pragma once

class QWidget;

namespace qm {
class Preferences;
}

namespace qm::UnreadablePreferences {

/// Once the preferences of this run could not be read, syncing settings and data counts as off until the user turns it
/// on again: their defaults would otherwise carry data into the cloud folder that the user had kept out. Runs before
/// anything reads them.
void holdSyncOff(Preferences& preferences);

/// Tells the user once, on the given window, what became of the file; nothing when it was read.
void tell(const Preferences& preferences, QWidget* window);

} // namespace qm::UnreadablePreferences
