/*
 * Stacks the session's terminal and its overlay in one tab and moves the focus between them as the
 * state changes. The tab itself paints the background, and the terminal it shows still belongs to
 * the session.
 */
#include "Quillmoor/terminal/SessionTabView.h"

#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/terminal/SessionOverlay.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Palette.h"
#include "QuillmoorTerminal/view/TerminalView.h"

#include <QPainter>

namespace qm {

SessionTabView::SessionTabView(TerminalSession& session)
    : m_session(session),
      m_terminal(identify(&session.terminal(), "terminal"))
{
    m_terminal->setParent(this);
    // Made after the terminal became a child, so it lies above it. It also connects to
    // stateChanged before the tab does, so card() is already up to date when followState runs.
    m_overlay = new SessionOverlay(session, this);
    connect(&session, &TerminalSession::stateChanged, this, &SessionTabView::followState);
    connect(&session, &TerminalSession::settingsApplied, this, [this] { update(); });
    followState();
}

SessionTabView::~SessionTabView()
{
    // Without this the tab would delete the session's terminal as one of its children. The pointer
    // is null if the session went first.
    if (m_terminal)
        m_terminal->setParent(nullptr);
}

void SessionTabView::followState()
{
    QWidget* target = m_overlay->card() ? m_overlay->card() : m_terminal.get();
    const bool moves = target != focusProxy();
    setFocusProxy(target);
    // Otherwise Tab would lead from the card into the terminal, and never out again.
    m_terminal->setEnabled(target == m_terminal);
    // Focus is taken when its target changes or a shell has just connected, and never by a tab in
    // the background.
    if (isVisible() && (moves || m_session.state().kind == ConnectionState::Kind::connected))
        setFocus();
}

void SessionTabView::resizeEvent(QResizeEvent*)
{
    m_terminal->setGeometry(rect().adjusted(8, 4, 0, 0));
    m_overlay->place();
}

void SessionTabView::paintEvent(QPaintEvent*)
{
    const QColor background = hexColorOrGrey(m_session.backgroundHex());
    QPainter(this).fillRect(rect(), withOpacity(background, settings::windowOpacity.get()));
}

} // namespace qm
