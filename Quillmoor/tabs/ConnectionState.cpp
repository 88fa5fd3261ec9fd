/*
 * Turns the outcome of an attempt into the state that a tab or pane enters, and puts states into
 * words.
 */
#include "Quillmoor/tabs/ConnectionState.h"

#include "Quillmoor/tabs/HostConnector.h"

namespace qm {

ConnectionState ConnectionState::awaitingTrust(QString pattern, HostKeyInfo key)
{
    return {Kind::awaitingTrust, {}, std::move(pattern), std::move(key)};
}

ConnectionState ConnectionState::after(const ConnectProblem& problem)
{
    using enum ConnectProblem::Kind;
    // A missing and a rejected password both lead to the prompt, without the problem's text. Kinds
    // not named here close the connection with their text, for example noAnswer, and so would a
    // new kind.
    switch (problem.kind) {
    case passwordRejected:
    case passwordMissing: return {Kind::needsPassword};
    case hostKeyChanged: return blocked(HostKeyBlock::changed, problem.text);
    case hostKeyConflict: return blocked(HostKeyBlock::conflict, problem.text);
    default: return closed(problem.text);
    }
}

QString ConnectionState::description() const
{
    switch (kind) {
    case Kind::idle: return "idle";
    case Kind::connecting: return "connecting";
    case Kind::needsPassword: return "needsPassword";
    case Kind::awaitingTrust: return QString("awaitingTrust(%1, %2 %3)").arg(pattern, key.type, key.fingerprint);
    case Kind::connected: return "connected";
    case Kind::blocked: return QString("blocked(%1)").arg(text.value_or(QString()));
    case Kind::closed: return text ? QString("closed(%1)").arg(*text) : "closed";
    }
    // The switch has no default, so that the compiler can warn when a new kind is left out.
    Q_UNREACHABLE();
}

} // namespace qm
