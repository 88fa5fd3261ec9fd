/*
 * Converts between Unix time and seconds since 2001 by a fixed offset: Unix 978307260 becomes 60.
 */
#include "QuillmoorPlatform/base/Date.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qm {

namespace {

constexpr double unixTimeOf2001 = 978'307'200;
constexpr double unixTimeOfYear1 = -62'135'596'800;
constexpr double unixTimeOfYear10000 = 253'402'300'800;

} // namespace

Date Date::now()
{
    return fromUnix(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

Date Date::fromUnix(double unixSeconds)
{
    return {unixSeconds - unixTimeOf2001};
}

double Date::toUnix() const
{
    return seconds + unixTimeOf2001;
}

QDateTime Date::toDateTime() const
{
    // NaN would pass through clamp, so it is caught first and shown as Unix time 0. Infinities end
    // up at the limits, the upper one a second before year 10000.
    const double shown = std::isnan(seconds) ? 0 : std::clamp(toUnix(), unixTimeOfYear1, unixTimeOfYear10000 - 1);
    return QDateTime::fromMSecsSinceEpoch(std::llround(shown * 1000));
}

} // namespace qm
