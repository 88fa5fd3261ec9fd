#pragma once

#include "Quillmoor/terminal/HostKeyBlock.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QString>

#include <optional>

namespace qm {

/// Where a terminal tab stands with its connection.
struct ConnectionState {
    enum class Kind { idle, connecting, needsPassword, awaitingTrust, connected, blocked, closed };

    Kind kind = Kind::idle;
    /// Why the session is blocked or closed. A session that simply ended has none.
    std::optional<QString> text;
    /// The known-host pattern and the key that await the user's trust.
    QString pattern;
    HostKeyInfo key;
    /// Which host key problem a blocked session has.
    HostKeyBlock block = HostKeyBlock::changed;

    static ConnectionState awaitingTrust(QString pattern, HostKeyInfo key);
    static ConnectionState blocked(HostKeyBlock block, QString text)
    {
        return {.kind = Kind::blocked, .text = std::move(text), .block = block};
    }
    static ConnectionState closed(std::optional<QString> text = {}) { return {Kind::closed, std::move(text)}; }

    /// The name of the kind with what it carries, for reports.
    QString description() const;

    bool operator==(const ConnectionState&) const = default;
};

} // namespace qm
