#pragma once

#include "Quillmoor/tabs/HostKeyBlock.h"
#include "Quillmoor/tabs/OverlayCard.h"

namespace qm {

/// Explains why a host is not connected to. The detail is the description of a HostKeyMismatch.
class BlockedPanel : public OverlayCard {
    Q_OBJECT

public:
    BlockedPanel(HostKeyBlock block, const QString& detail);
};

} // namespace qm
