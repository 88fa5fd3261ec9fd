/*
 * Follows terminal tabs that may vanish at any moment, and what they write. WatchedTab holds its
 * session weakly beside a copy of the id, so its state and its closing can still be asked about
 * when the session is gone. The functions at the end open, await and close tabs through SelfTest
 * and waitUntil().
 */
#include "Quillmoor/selftest/WatchedTab.h"

#include "Quillmoor/selftest/Details.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorTerminal/view/TerminalView.h"

namespace qm::selftest {

WatchedTab::WatchedTab(TerminalSession* session) : m_session(session), m_id(session ? session->id() : QUuid()) {}

TerminalSession* WatchedTab::operator->() const
{
    if (!m_session)
        throw Error("Tab fehlt");
    return m_session;
}

QString WatchedTab::identifier() const
{
    return "tab.session." + uuidString(m_id);
}

bool WatchedTab::is(State state) const
{
    return m_session && m_session->state().kind == state;
}

QString WatchedTab::stateText() const
{
    return m_session ? m_session->state().description().replace('\n', ' ') : "nil";
}

void WatchedTab::sendLine(const QString& line) const
{
    (*this)->terminal().sendText(line + '\r');
}

Capture::Capture(TerminalSession::Tap& tap)
{
    // The tap holds the buffer weakly, because it can outlive the Capture; chunks that arrive
    // after that are dropped.
    tap = [collected = std::weak_ptr(m_bytes)](const QByteArray& chunk) {
        if (const auto bytes = collected.lock())
            *bytes += chunk;
    };
}

QString Capture::tail(qsizetype count) const
{
    return quoted(text().right(count));
}

QString Capture::fullScreenText() const
{
    // With "ON b OFF c ON d OFF e", the first section leaves "d OFF e" and the second "d". Without
    // the guard, a text that never switched would come back whole.
    return contains(fullScreenOn) ? text().section(fullScreenOn, -1).section(fullScreenOff, 0, 0) : QString();
}

WatchedTab openTab(SelfTest& test, const QString& hostName)
{
    return &TerminalSession::open(test.manager(), test.host(hostName));
}

WatchedTab keyHostTab(const SelfTest& test)
{
    // A tab of another kind casts to null and gives an empty WatchedTab.
    return qobject_cast<TerminalSession*>(test.manager().tab(test.keyHostTabID));
}

QCoro::Task<WatchedTab> waitForSession(SelfTest& test, int number)
{
    co_await waitUntil([&] { return test.manager().tabsOfKind<TerminalSession>().size() >= number; });
    // Number 2 is index 1. After a wait in vain, value() yields null rather than reading past the
    // end.
    co_return WatchedTab(test.manager().tabsOfKind<TerminalSession>().value(number - 1));
}

QCoro::Task<bool> expectState(SelfTest& test, QString name, WatchedTab tab, State state)
{
    co_return co_await test.expect(
        name, [&] { return tab.is(state); }, [&] { return tab.stateText(); });
}

QCoro::Task<bool> connectTrusting(SelfTest& test, WatchedTab tab)
{
    // A server that is already trusted goes straight to connected, so either state ends this wait.
    co_await waitUntil([&] { return tab.is(State::awaitingTrust) || tab.is(State::connected); });
    if (tab.is(State::awaitingTrust)) {
        co_await test.click("trust.accept");
        co_await waitUntil([&] { return tab.is(State::connected); });
    }
    co_return tab.is(State::connected);
}

QCoro::Task<> waitForPrompt(WatchedTab tab)
{
    co_await waitUntil([&] {
        // A tab that has lost its connection will show no prompt. Leaving here also keeps the
        // access below from throwing on a tab that is gone.
        if (!tab.is(State::connected))
            return true;
        const QString lastLine = tab->terminal().screenText().section('\n', -1);
        // A last line with this prefix does not count as output of the shell.
        return !lastLine.isEmpty() && !lastLine.startsWith("[quillmoor] ");
    });
}

QCoro::Task<bool> closeTab(SelfTest& test, WatchedTab tab)
{
    const bool clicked = co_await test.click(tab.identifier() + ".close");
    if (!clicked)
        co_return false;
    // The id is the tab's own copy and stays valid after the session is destroyed.
    co_return co_await waitUntil([&] { return !test.manager().tab(tab.id()); });
}

QCoro::Task<bool> discardTab(SelfTest& test, QUuid id)
{
    test.manager().close(id);
    co_return co_await waitUntil([&] { return !test.manager().tab(id); });
}

} // namespace qm::selftest
