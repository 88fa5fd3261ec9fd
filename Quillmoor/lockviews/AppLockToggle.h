#pragma once

namespace qm {

class AppLock;
class FormSection;

/// Adds the switch of the app lock, which always shows whether the lock is on, and what the lock does.
void addAppLockToggle(FormSection& section, AppLock& lock);

} // namespace qm
