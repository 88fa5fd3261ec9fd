#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace qm {

/// One key of the standard preferences. Any thread may read a setting; a write that fails gives false and is
/// signalled by Preferences::writeFailed.
struct Setting {
    const char* key;

    /// Makes the key absent, so that it follows its default again.
    bool remove() const;

    /// Calls the function for as long as the receiver lives: after each change of the key, and after a write that
    /// failed, so that a control shows the stored value again.
    void observe(const QObject* receiver, std::function<void()> changed) const;
};

/// Calls the function now, and after each change of the setting for as long as the receiver lives.
void follow(const Setting& setting, const QObject* receiver, const std::function<void()>& show);

/// A preference flag that counts as true unless it holds false.
bool defaultsBool(const char* key);

struct FlagSetting : Setting {
    bool fallback;

    bool get() const;
    bool set(bool value) const;
};

struct TextSetting : Setting {
    const char* fallback;

    QString get() const;
    bool set(const QString& value) const;
};

/// A number that is clamped when it is read and when it is written.
struct NumberSetting : Setting {
    double fallback;
    double minimum;
    double maximum;

    double get() const;
    bool set(double value) const;
};

/// A size in points, clamped likewise. A size that is not above 0 is no size.
struct FontSizeSetting : NumberSetting {
    /// A size from elsewhere, such as a host's own, under the same rule.
    std::optional<double> checked(double size) const;
    /// Nothing while the key holds no size.
    std::optional<double> stored() const;
    double get() const { return stored().value_or(fallback); }
};

} // namespace qm
