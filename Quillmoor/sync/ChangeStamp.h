#pragma once

#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QUuid>

#include <cmath>
#include <optional>

namespace qm {

/// When a record or a synced setting last changed, and on which device. Of two changes the later one wins, and at the
/// very same moment the one from the device with the greater id, so that every device picks the same.
struct ChangeStamp {
    Date at;
    QUuid origin;

    bool isLaterThan(const ChangeStamp& other) const { return at != other.at ? at > other.at : other.origin < origin; }

    /// A change on this device now. It comes after the previous one even when that came from a clock ahead of ours,
    /// however far: there a millisecond can be finer than a double, and the change would tie with the previous one.
    static ChangeStamp next(const std::optional<ChangeStamp>& previous, const QUuid& device)
    {
        Date at = Date::now();
        if (previous && previous->at >= at)
            at = {std::max(previous->at.seconds + 0.001, std::nextafter(previous->at.seconds, HUGE_VAL))};
        return {at, device};
    }

    void write(Json& entry) const
    {
        entry["changedAt"] = at;
        entry["origin"] = origin;
    }

    /// Throws JsonError, also for a time that no change could come after.
    static ChangeStamp read(const Json& entry)
    {
        const auto at = json::field<Date>(entry, "changedAt");
        if (!std::isfinite(std::nextafter(at.seconds, HUGE_VAL)))
            throw JsonError(Tr::tr("Zeitpunkt außerhalb des gültigen Bereichs"));
        return {at, json::field<QUuid>(entry, "origin")};
    }
};

} // namespace qm
