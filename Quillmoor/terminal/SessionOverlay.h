#pragma once

#include <QWidget>

namespace qm {

class TerminalSession;

/// Shows a session's state over its terminal: nothing, a banner at the bottom, or a card that covers it all.
class SessionOverlay : public QWidget {
    Q_OBJECT

public:
    SessionOverlay(TerminalSession& session, QWidget* parent);

    /// The card, while one is shown.
    QWidget* card() const { return m_card; }
    /// Takes as much of the parent as it needs; the rest stays open to the mouse.
    void place();

private:
    void showState();
    QWidget* makeBanner() const;
    QWidget* makeCard() const;

    TerminalSession& m_session;
    QWidget* m_card = nullptr;
};

} // namespace qm
