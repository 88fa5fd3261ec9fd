#pragma once

#include "Quillmoor/store/Records.h"

namespace qm {

class ModelContext;

/// What a host connects with: its own values first, else those of its group.
struct EffectiveSettings {
    /// Empty when neither names one.
    QString user;
    std::optional<SSHKeyRef> key;
    bool tmux = false;
    bool userFromGroup = false;
    bool keyFromGroup = false;
    /// The host leaves the choice to its group, whether or not it has one.
    bool tmuxFromGroup = false;
};

EffectiveSettings effectiveSettings(const Host& host, const ModelContext& context);

/// The second line of a host's row: "ssh" and the user.
QString connectionSubtitle(const Host& host, const ModelContext& context);

/// The pattern under which the host's server keys are stored.
QString knownHostsPattern(const Host& host);

} // namespace qm
