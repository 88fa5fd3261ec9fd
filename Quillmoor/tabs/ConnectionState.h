#pragma once

#include "Quillmoor/tabs/HostKeyBlock.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QString>

#include <optional>

namespace qm {

struct ConnectProblem;

/// Where a terminal tab or a file pane stands with its connection. Idle is a file pane's host picker, connected a
/// file pane that is ready, and closed one that has failed.
struct ConnectionState {
    enum class Kind { idle, connecting, needsPassword, awaitingTrust, connected, blocked, closed };

    Kind kind = Kind::idle;
    /// Why the connection is blocked or closed. A session that simply ended has none.
    std::optional<QString> text;
    /// The known-host pattern and the key that await the user's trust.
    QString pattern;
    HostKeyInfo key;
    /// Which host key problem a blocked connection has.
    HostKeyBlock block = HostKeyBlock::changed;

    static ConnectionState awaitingTrust(QString pattern, HostKeyInfo key);
    static ConnectionState blocked(HostKeyBlock block, QString text)
    {
        return {.kind = Kind::blocked, .text = std::move(text), .block = block};
    }
    static ConnectionState closed(std::optional<QString> text = {}) { return {Kind::closed, std::move(text)}; }
    /// Where an attempt that has ended with the problem leaves the connection.
    static ConnectionState after(const ConnectProblem& problem);

    /// The name of the kind with what it carries, for reports.
    QString description() const;

    bool operator==(const ConnectionState&) const = default;
};

} // namespace qm
