#pragma once

#include <QString>

namespace qm {

enum class PaneSide { left, right };

inline PaneSide opposite(PaneSide side)
{
    return side == PaneSide::left ? PaneSide::right : PaneSide::left;
}

inline QString rawValue(PaneSide side)
{
    return side == PaneSide::left ? "left" : "right";
}

/// The dotted identifier of a pane's control, such as "pane.left.filter".
inline QString paneIdentifier(PaneSide side, const QString& control)
{
    return "pane." + rawValue(side) + '.' + control;
}

} // namespace qm
