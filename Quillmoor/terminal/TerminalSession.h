#pragma once

#include "Quillmoor/tabs/ConnectionLife.h"
#include "Quillmoor/tabs/ReconnectSchedule.h"
#include "Quillmoor/tabs/Tab.h"
#include "QuillmoorSSH/highlight/HighlightWorker.h"

namespace qm {

class LocalProcess;
class SessionManager;
class ShellSession;
class TerminalView;
struct TerminalTheme;

/// One terminal tab: a shell on a saved host or on this computer, the terminal that shows it, and the rules by which
/// it connects, ends and connects again.
class TerminalSession : public Tab {
    Q_OBJECT

public:
    using State = ConnectionState;
    using Tap = std::function<void(const QByteArray& bytes)>;

    /// Nothing runs until connect().
    TerminalSession(const Host& host, ModelContext& context);
    /// A session for the local login shell.
    explicit TerminalSession(ModelContext& context);
    ~TerminalSession() override;

    /// These two add a session at the end of the window's tabs, select it and connect it.
    static TerminalSession& open(SessionManager& tabs, const Host& host);
    static TerminalSession& openLocal(SessionManager& tabs);

    /// None for the local shell.
    const std::optional<QUuid>& hostID() const { return m_hostID; }
    /// The host as it is stored now; none once it has been deleted.
    std::optional<Host> fetchHost() const;

    const QString& title() const { return m_title; }
    /// The window title that a program in the terminal has set.
    const QString& remoteTitle() const { return m_remoteTitle; }
    TerminalView& terminal() const { return *m_terminal; }

    const State& state() const { return m_life.state(); }
    const std::optional<Connected>& connected() const { return m_connected; }
    const std::optional<QString>& passwordHint() const { return m_life.passwordHint(); }
    /// True from a lost connection until it is back or the tries have ended.
    bool autoReconnecting() const { return m_reconnects.running(); }
    /// How often a lost connection is tried again.
    static int reconnectLimit() { return ReconnectSchedule::limit(); }

    using QObject::connect;
    /// Acts when the session is idle, closed or waiting for a password, and returns at once.
    void connect();
    void submitPassword(Secret password, bool remember);
    void answerTrust(bool trusted);
    /// Gives up connecting, or waiting for a password.
    void cancel();
    /// Drops the connection and, unless that is switched off or has failed five times, tries again after a while.
    void connectionLost(const QString& reason);
    /// Finds out whether the connection has survived a sleep, and cuts short the wait for the next try.
    void handleWake() override;

    /// Takes theme, font size, opacity and highlighting afresh from the host and the preferences.
    void applySettings() override;
    const QString& backgroundHex() const { return m_backgroundHex; }
    double fontSize() const;
    /// Also keeps the size for the next tab of this host.
    void setFontSize(double size);
    void resetFontSize();

    TabLabel label() const override;
    void close(std::function<void()> completion) override;
    void teardown() override;
    std::unique_ptr<Tab> duplicate() const override;
    void stepFontSize(FontStep step) override;
    std::function<void()> actionForKey(const QKeyEvent& event, const QWidget& receiver) override;

    /// Observers of every chunk of output, before and after the highlighter.
    Tap outputTap;
    Tap shownTap;

signals:
    /// Also when the same state is entered again.
    void stateChanged();
    void settingsApplied();

private:
    enum class Tone { info, error };

    TerminalSession(std::optional<QUuid> hostID, QString title, ModelContext& context);

    QWidget* makeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wireTerminal();
    /// A shell that nobody sees gets its output shown only now and then.
    void followVisibility();
    void wireConnector();

    bool is(State::Kind kind) const { return m_life.is(kind); }
    void setState(State state);
    void writeStatus(Tone tone, const QString& message);

    void beginAttempt(const Host& host);
    void attemptFailed(const ConnectProblem& problem);
    void startShell(const Connected& connection);
    void startLocalShell();
    void shellStarted();
    void shellClosed(std::optional<Error> error);
    void shellEnded();
    void giveUp(const QString& reason);
    void dropConnection();
    void endReconnecting();
    QCoro::Task<> checkAfterWake();

    void receive(const QByteArray& bytes);
    /// While the highlighter is far behind, the shell's output waits where it came in, which holds the program up.
    void holdOutput(bool held);
    void show(const QByteArray& shown);
    void send(const QByteArray& bytes);
    void resize(int columns, int rows);

    void applyTheme(const TerminalTheme& theme);
    void updateHost(const std::function<void(Host&)>& change);

    ModelContext& m_context;
    const std::optional<QUuid> m_hostID;
    const QString m_title;
    QString m_remoteTitle;
    QString m_backgroundHex;
    /// Of the grey status lines, for the theme shown.
    QColor m_statusColor;
    const std::unique_ptr<TerminalView> m_terminal;
    HighlightWorker m_highlighter;

    ConnectionLife m_life;
    bool m_usesTmux = false;
    std::optional<QString> m_startLine;
    std::optional<Connected> m_connected;
    std::unique_ptr<ShellSession> m_shell;
    std::unique_ptr<LocalProcess> m_localProcess;

    /// Counts the tries of a series of reconnects; the timer waits for the next one.
    ReconnectSchedule m_reconnects;
    QTimer m_reconnectDelay;
    QTimer m_autoCloseDelay;
};

} // namespace qm
