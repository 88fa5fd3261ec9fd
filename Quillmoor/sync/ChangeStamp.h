#pragma once

#include "QuillmoorPlatform/base/Json.h"

#include <QUuid>

#include <optional>

namespace qm {

/// When a record or a synced setting last changed, and on which device. Of two changes the later one wins, and at the
/// very same moment the one from the device with the greater id, so that every device picks the same.
struct ChangeStamp {
    Date at;
    QUuid origin;

    bool isLaterThan(const ChangeStamp& other) const { return at != other.at ? at > other.at : other.origin < origin; }

    /// A change on this device now. It comes after the previous one even when that came from a clock ahead of ours.
    static ChangeStamp next(const std::optional<ChangeStamp>& previous, const QUuid& device)
    {
        Date at = Date::now();
        if (previous && previous->at >= at)
            at = previous->at.plus(0.001);
        return {at, device};
    }

    void write(Json& entry) const
    {
        entry["changedAt"] = at;
        entry["origin"] = origin;
    }

    /// Throws JsonError.
    static ChangeStamp read(const Json& entry)
    {
        return {json::field<Date>(entry, "changedAt"), json::field<QUuid>(entry, "origin")};
    }
};

} // namespace qm
