#pragma once

#include <compare>

class QDateTime;

namespace qm {

/// A point in time as seconds since 2001-01-01 UTC. The store, sync and exports all carry this very number, so a date
/// comes back from each of them exactly.
struct Date {
    double seconds = 0;

    static Date now();
    static Date fromUnix(double unixSeconds);

    double toUnix() const;
    /// Local time, for showing; dates outside the years 1 to 9999 are clamped.
    QDateTime toDateTime() const;

    Date plus(double interval) const { return {seconds + interval}; }
    // NOLINTNEXTLINE(modernize-use-nullptr): a false alarm on the generated "< 0"
    auto operator<=>(const Date&) const = default;
};

} // namespace qm
