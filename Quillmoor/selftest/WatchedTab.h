#pragma once

#include "Quillmoor/selftest/SelfTest.h"
#include "Quillmoor/terminal/TerminalSession.h"

namespace qm::selftest {

using State = ConnectionState::Kind;

/// A terminal tab that a step keeps an eye on. It may be missing, or close at any time: then it is in no state.
class WatchedTab {
public:
    WatchedTab(TerminalSession* session = nullptr);

    explicit operator bool() const { return !m_session.isNull(); }
    /// Throws when the tab is gone.
    TerminalSession* operator->() const;

    const QUuid& id() const { return m_id; }
    /// That of its button in the tab strip.
    QString identifier() const;
    bool is(State state) const;
    QString stateText() const;

    /// Hands the line and a Return to the terminal, as if they were typed.
    void sendLine(const QString& line) const;

private:
    QPointer<TerminalSession> m_session;
    QUuid m_id;
};

/// Collects what passes one of a session's taps, from now on.
class Capture {
public:
    explicit Capture(TerminalSession::Tap& tap);

    QString text() const { return QString::fromUtf8(*m_bytes); }
    bool contains(QByteArrayView part) const { return m_bytes->contains(part); }
    /// The last characters, quoted.
    QString tail(qsizetype count) const;
    /// What was written since the last switch to the alternate screen, up to the switch back.
    QString fullScreenText() const;

    static constexpr const char* fullScreenOn = "\x1b[?1049h";
    static constexpr const char* fullScreenOff = "\x1b[?1049l";

private:
    std::shared_ptr<QByteArray> m_bytes = std::make_shared<QByteArray>();
};

/// Opens, selects and connects a tab to the host of that name.
WatchedTab openTab(SelfTest& test, const QString& hostName);
WatchedTab keyHostTab(const SelfTest& test);
/// The terminal tab with that number, counted from 1, once there is one.
QCoro::Task<WatchedTab> waitForSession(SelfTest& test, int number);

/// Records as a check whether the tab gets into the state.
QCoro::Task<bool> expectState(SelfTest& test, QString name, WatchedTab tab, State state);
/// Waits until the tab is connected, and trusts the server's key on the way if it asks.
QCoro::Task<bool> connectTrusting(SelfTest& test, WatchedTab tab);
/// Waits until the shell has written something. Some shells drop what is typed before that.
QCoro::Task<> waitForPrompt(WatchedTab tab);

/// Clicks the tab's close button; true once it is gone.
QCoro::Task<bool> closeTab(SelfTest& test, WatchedTab tab);
/// Closes a tab of any kind without the mouse; true once it is gone.
QCoro::Task<bool> discardTab(SelfTest& test, QUuid id);

} // namespace qm::selftest
