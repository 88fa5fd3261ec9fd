/*
 * Gives typed access to the shared preferences without keeping any value here: reads go to the
 * store each time and use the default when it has none, and writes pass on whether they succeeded.
 */
#include "Quillmoor/settings/Setting.h"

#include "QuillmoorPlatform/Preferences.h"

#include <algorithm>
#include <cmath>

namespace qm {

bool Setting::remove() const
{
    return Preferences::standard().remove(key);
}

void Setting::observe(const QObject* receiver, std::function<void()> changed) const
{
    // The filter keeps the key's pointer, not the Setting, so the Setting may go first but the
    // key's characters must last as long as the connection.
    const auto filter = [key = key, changed = std::move(changed)](const QString& touched) {
        if (touched == QLatin1String(key))
            changed();
    };
    QObject::connect(&Preferences::standard(), &Preferences::changed, receiver, filter);
    QObject::connect(&Preferences::standard(), &Preferences::writeFailed, receiver, filter);
}

void follow(const Setting& setting, const QObject* receiver, const std::function<void()>& show)
{
    setting.observe(receiver, show);
    show();
}

bool defaultsBool(const char* key)
{
    return Preferences::standard().flag(key).value_or(true);
}

bool FlagSetting::get() const
{
    return Preferences::standard().flag(key).value_or(fallback);
}

bool FlagSetting::set(bool value) const
{
    return Preferences::standard().set(key, value);
}

QString TextSetting::get() const
{
    return Preferences::standard().text(key).value_or(fallback);
}

bool TextSetting::set(const QString& value) const
{
    return Preferences::standard().set(key, value);
}

double NumberSetting::get() const
{
    return std::clamp(Preferences::standard().number(key).value_or(fallback), minimum, maximum);
}

bool NumberSetting::set(double value) const
{
    return Preferences::standard().set(key, std::clamp(value, minimum, maximum));
}

std::optional<double> FontSizeSetting::checked(double size) const
{
    // NaN has to be caught here, since clamping would let it through. With a range of 8 to 32, a
    // size of 40 becomes 32, 0.5 becomes 8, and 0 gives nothing.
    if (!std::isfinite(size) || size <= 0)
        return std::nullopt;
    return std::clamp(size, minimum, maximum);
}

std::optional<double> FontSizeSetting::stored() const
{
    // An absent key is read as 0, which checked() turns down like any other unusable size.
    return checked(Preferences::standard().number(key).value_or(0));
}

} // namespace qm
