/*
 * Ties a connector to the state that its owner shows. The state is written only in setState(), and
 * the user's answers pass on to the connector only in the state that asks for them.
 */
#include "Quillmoor/tabs/ConnectionLife.h"

namespace qm {

ConnectionLife::ConnectionLife(ModelContext& context) : m_connector(context)
{
    // Connected before the owner's handlers, so that they find the hint in place.
    connect(&m_connector, &HostConnector::failed, this, [this](const ConnectProblem& problem) {
        if (problem.kind == ConnectProblem::Kind::passwordRejected)
            m_passwordHint = problem.text;
    });
    connect(&m_connector, &HostConnector::trustRequested, this, [this](const QString& pattern, const HostKeyInfo& key) {
        setState(ConnectionState::awaitingTrust(pattern, key));
    });
}

void ConnectionLife::setState(ConnectionState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void ConnectionLife::submitPassword(Secret password, bool remember, const Begin& begin)
{
    if (!is(ConnectionState::Kind::needsPassword))
        return;
    const std::optional<Host> host = begin();
    if (!host)
        return;
    // Forgotten only once begin() has named a host; an attempt that cannot start keeps its hint.
    m_passwordHint.reset();
    m_connector.start(*host, std::move(password), remember);
}

void ConnectionLife::answerTrust(bool trusted)
{
    if (!is(ConnectionState::Kind::awaitingTrust))
        return;
    // Set before the answer goes out: a second answer is then ignored, and a state that the answer
    // leads to is not overwritten.
    setState({ConnectionState::Kind::connecting});
    m_connector.answerTrust(trusted);
}

} // namespace qm
