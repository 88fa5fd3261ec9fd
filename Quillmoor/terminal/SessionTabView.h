#pragma once

#include <QPointer>
#include <QWidget>

namespace qm {

class SessionOverlay;
class TerminalSession;
class TerminalView;

/// The content of a terminal tab: the session's terminal, a margin in its colour and the overlay. Focus given to it
/// goes to the terminal, or to the card that covers that.
class SessionTabView : public QWidget {
    Q_OBJECT

public:
    explicit SessionTabView(TerminalSession& session);
    ~SessionTabView() override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void followState();

    TerminalSession& m_session;
    /// Borrowed from the session; either may go first.
    QPointer<TerminalView> m_terminal;
    SessionOverlay* m_overlay = nullptr;
};

} // namespace qm
