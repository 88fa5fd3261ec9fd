#pragma once

#include "QuillmoorPlatform/Preferences.h"

/// What a step changes outside the throw-away store is undone however the step ends.
namespace qm::selftest {

/// Puts back what a preference held, or its absence.
class ScopedPreference {
public:
    explicit ScopedPreference(QString key);
    ~ScopedPreference();
    Q_DISABLE_COPY_MOVE(ScopedPreference)

private:
    const QString m_key;
    const std::optional<Preferences::Value> m_value;
};

} // namespace qm::selftest
