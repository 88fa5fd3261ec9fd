#pragma once

#include "Quillmoor/tabs/ConnectionState.h"
#include "Quillmoor/tabs/HostConnector.h"

#include <functional>

namespace qm {

/// What a terminal tab and a file pane share of a connection's life: the state, the connector that dials, the hint
/// of a rejected password, and the user's answers to the password and trust questions. The owner acts on the
/// connector's other signals and sets the states that they lead to.
class ConnectionLife : public QObject {
    Q_OBJECT

public:
    /// Readies the attempt that a typed password goes to and names its host; nothing when there is none.
    using Begin = std::function<std::optional<Host>()>;

    explicit ConnectionLife(ModelContext& context);

    const ConnectionState& state() const { return m_state; }
    bool is(ConnectionState::Kind kind) const { return m_state.kind == kind; }
    void setState(ConnectionState state);

    /// Stays until a password is typed, so that the prompt after a cancel still says why it asks again.
    const std::optional<QString>& passwordHint() const { return m_passwordHint; }
    void forgetPasswordHint() { m_passwordHint.reset(); }

    HostConnector& connector() { return m_connector; }

    /// Starts a new attempt with the password, if one is asked for.
    void submitPassword(Secret password, bool remember, const Begin& begin);
    /// Does nothing unless the trust question is open.
    void answerTrust(bool trusted);

signals:
    /// Also when the same state is entered again.
    void stateChanged();

private:
    HostConnector m_connector;
    ConnectionState m_state;
    std::optional<QString> m_passwordHint;
};

} // namespace qm
