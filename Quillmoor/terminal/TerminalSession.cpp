/*
 * Runs the session of one tab: a shell on a host over SSH or, without a host id, a local process.
 * connect() begins an attempt; for a host the connector answers through signals that lead to
 * startShell or attemptFailed, and both kinds of shell meet in shellStarted. Output passes through
 * receive, the highlighter and show to the terminal, and input returns through send. shellEnded,
 * connectionLost, giveUp and teardown call dropConnection before they set a state. m_reconnects
 * and m_reconnectDelay carry a series of retries from one attempt to the next.
 */
#include "Quillmoor/terminal/TerminalSession.h"

#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/sync/StoreDedupe.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/terminal/SessionTabView.h"
#include "Quillmoor/terminal/StatusColor.h"
#include "Quillmoor/themes/TerminalTheme.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/Shortcuts.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/connection/ShellSession.h"
#include "QuillmoorSSH/openssh/StartupLine.h"
#include "QuillmoorTerminal/pty/LocalProcess.h"
#include "QuillmoorTerminal/view/TerminalView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Kind = ConnectionState::Kind;

constexpr auto autoCloseDelay = 3s;
/// The time a shell gets to log out by itself when its tab closes.
constexpr auto logoutGrace = 400ms;
// The byte that Ctrl+D sends. A shell at an empty prompt takes it as the end of its input and logs
// out.
constexpr const char* endOfInput = "\x04";

QColor statusColor(Kind kind)
{
    switch (kind) {
    case Kind::closed: return Palette::grey;
    case Kind::blocked: return Palette::red;
    case Kind::connected: return Palette::green;
    // Yellow covers idle, connecting and the two states that wait for the user.
    default: return Palette::yellow;
    }
}

QString withoutControlCharacters(QString text)
{
    // An escape character within a message would make the terminal carry out what follows it. As a
    // space it leaves only harmless text, and line breaks go the same way, which keeps a message
    // on one line.
    std::ranges::replace_if(
        text, [](QChar c) { return c.category() == QChar::Other_Control; }, QChar(' '));
    return text;
}

/// A server chooses its links, so it gets to open web pages and nothing else.
void openLink(const QString& link)
{
    const QUrl url(link);
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https"))
        QDesktopServices::openUrl(url);
}

TerminalSession& openConnected(SessionManager& tabs, std::unique_ptr<TerminalSession> session)
{
    // Taken before the move, after which the pointer is empty.
    TerminalSession& opened = *session;
    tabs.open(std::move(session));
    opened.connect();
    return opened;
}

} // namespace

TerminalSession::TerminalSession(const Host& host, ModelContext& context)
    : TerminalSession(host.id, host.displayName(), context)
{
}

TerminalSession::TerminalSession(ModelContext& context)
    : TerminalSession(std::nullopt, Tr::tr("Lokales Terminal"), context)
{
}

TerminalSession& TerminalSession::open(SessionManager& tabs, const Host& host)
{
    return openConnected(tabs, std::make_unique<TerminalSession>(host, tabs.context()));
}

TerminalSession& TerminalSession::openLocal(SessionManager& tabs)
{
    return openConnected(tabs, std::make_unique<TerminalSession>(tabs.context()));
}

TerminalSession::TerminalSession(std::optional<QUuid> hostID, QString title, ModelContext& context)
    : m_context(context),
      m_hostID(hostID),
      m_title(std::move(title)),
      m_terminal(std::make_unique<TerminalView>()),
      m_highlighter([this](const QByteArray& shown) { show(shown); }, [this] { holdOutput(false); }),
      m_life(context)
{
    m_reconnectDelay.setSingleShot(true);
    // connect() stops this timer but leaves m_reconnects as it is, so the series goes on counting
    // over its attempts.
    m_reconnectDelay.callOnTimeout([this] { connect(); });
    m_autoCloseDelay.setSingleShot(true);
    m_autoCloseDelay.callOnTimeout([this] { emit closeRequested(); });
    wireTerminal();
    wireConnector();
    applySettings();
}

TerminalSession::~TerminalSession()
{
    // A terminal that has the focus reports losing it, and one that is a window of its own hides as it is deleted:
    // either would reach members that are gone by then.
    m_terminal->disconnect(this);
    m_terminal->removeEventFilter(this);
}

bool TerminalSession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_terminal.get() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        followVisibility();
    // The filter only watches; the terminal still gets the event.
    return false;
}

void TerminalSession::followVisibility()
{
    // This is also true when the terminal itself was not hidden but a widget around it was, as for
    // a tab that is not selected.
    const bool isHidden = !m_terminal->isVisible();
    m_highlighter.setInBackground(isHidden);
    if (m_shell)
        m_shell->setInBackground(isHidden);
    if (m_localProcess)
        m_localProcess->setInBackground(isHidden);
}

void TerminalSession::wireTerminal()
{
    m_terminal->installEventFilter(this);
    const TerminalView* view = m_terminal.get();
    connect(view, &TerminalView::bytesToSend, this, &TerminalSession::send);
    connect(view, &TerminalView::sizeChanged, this, &TerminalSession::resize);
    connect(view, &TerminalView::linkActivated, this, &openLink);
    connect(view, &TerminalView::bell, this, &QApplication::beep);
    connect(view, &TerminalView::clipboardWriteRequested, this,
            [](const QByteArray& bytes) { copyToPasteboard(QString::fromUtf8(bytes)); });
    connect(view, &TerminalView::titleChanged, this, [this](const QString& title) {
        // The title set by the program in the terminal appears as the tool tip only. The tab keeps
        // its own title.
        m_remoteTitle = title;
        emit labelChanged();
    });
}

void TerminalSession::wireConnector()
{
    connect(&m_life, &ConnectionLife::stateChanged, this, [this] {
        // Any change of state calls off the automatic closing, so reconnecting within the three
        // seconds keeps the tab.
        m_autoCloseDelay.stop();
        emit stateChanged();
        emit labelChanged();
    });
    const HostConnector* connector = &m_life.connector();
    connect(connector, &HostConnector::established, this, &TerminalSession::startShell);
    connect(connector, &HostConnector::failed, this, &TerminalSession::attemptFailed);
    connect(connector, &HostConnector::warning, this, [this](const QString& text) { writeStatus(Tone::error, text); });
    connect(connector, &HostConnector::dialing, this,
            [this](const QString& identity) { writeStatus(Tone::info, Tr::tr("Verbinde mit %1 …").arg(identity)); });
}

std::optional<Host> TerminalSession::fetchHost() const
{
    // Read anew at each use rather than kept, so that changes to the host, or its deletion, are
    // noticed while the tab is open.
    return StoreDedupe::current<Host>(m_context, m_hostID);
}

TabLabel TerminalSession::label() const
{
    return {.identifier = "tab.session." + uuidString(id()),
            .title = m_title,
            .toolTip = m_remoteTitle.isEmpty() ? m_title : m_remoteTitle,
            .dot = statusColor(state().kind)};
}

QWidget* TerminalSession::makeView()
{
    return new SessionTabView(*this);
}

std::unique_ptr<Tab> TerminalSession::duplicate() const
{
    const std::optional<Host> host = fetchHost();
    // A missing host has two meanings: a local terminal has no id and can be copied, but an id
    // without a host belongs to one that was deleted, and there is nothing to connect a copy to.
    if (m_hostID && !host)
        return nullptr;
    auto copy =
        host ? std::make_unique<TerminalSession>(*host, m_context) : std::make_unique<TerminalSession>(m_context);
    copy->connect();
    return copy;
}

void TerminalSession::setState(State state)
{
    // The tab's own stateChanged and labelChanged are emitted in answer to the signal of m_life,
    // as set up in wireConnector.
    m_life.setState(std::move(state));
}

void TerminalSession::writeStatus(Tone tone, const QString& message)
{
    // Grey is the theme's bright black where that can be read, which in some themes is the background itself.
    const QByteArray color = tone == Tone::error ? QByteArray("\x1b[31m")
                                                 : QString("\x1b[38;2;%1;%2;%3m")
                                                       .arg(m_statusColor.red())
                                                       .arg(m_statusColor.green())
                                                       .arg(m_statusColor.blue())
                                                       .toUtf8();
    // Output still waiting in the highlighter belongs before this line.
    m_highlighter.flush();
    const QByteArray text = withoutControlCharacters(shownText(message)).toUtf8();
    // Fed straight to the terminal, so neither the highlighter nor the taps see it. The reset at
    // the end keeps the colour from running into the shell's next output.
    m_terminal->feed("\r\n" + color + "[quillmoor] " + text + "\x1b[0m\r\n");
}

void TerminalSession::connect()
{
    // A retry that is still waiting would otherwise fire in the middle of the attempt that starts
    // now.
    m_reconnectDelay.stop();
    if (!m_hostID) {
        if (!is(Kind::connected))
            startLocalShell();
        return;
    }
    const std::optional<Host> host = fetchHost();
    if (!host) {
        // teardown() sets a closed state without a text, so the reason has to be set after it.
        teardown();
        setState(State::closed(Tr::tr("Host wurde gelöscht.")));
    } else if (is(Kind::idle) || is(Kind::closed) || is(Kind::needsPassword)) {
        // Only these three states begin an attempt. While connecting, awaiting trust, connected or
        // blocked the call does nothing, so a repeated command cannot open a second connection.
        // The state is set first, so whatever the connector reports finds the session connecting.
        beginAttempt(*host);
        m_life.connector().start(*host);
    }
}

void TerminalSession::submitPassword(Secret password, bool remember)
{
    m_life.submitPassword(std::move(password), remember, [this] {
        // The host may have been deleted while the prompt was open. Then no attempt begins, and
        // the empty result tells m_life so.
        std::optional<Host> host = fetchHost();
        if (host)
            beginAttempt(*host);
        return host;
    });
}

void TerminalSession::beginAttempt(const Host& host)
{
    // Fixed for the whole attempt: shellStarted and close() go by this value, even if the setting
    // changes while the shell runs.
    m_usesTmux = effectiveSettings(host, m_context).tmux;
    m_startLine = StartupLine::make(m_usesTmux, host.startCommand);
    setState({Kind::connecting});
}

void TerminalSession::answerTrust(bool trusted)
{
    m_life.answerTrust(trusted);
}

void TerminalSession::cancel()
{
    // A late click must not end a session that has connected in the meantime.
    if (!is(Kind::connecting) && !is(Kind::needsPassword))
        return;
    teardown();
    setState(State::closed(Tr::tr("Abgebrochen.")));
}

void TerminalSession::attemptFailed(const ConnectProblem& problem)
{
    using enum ConnectProblem::Kind;
    // Within a series of retries an unreachable host counts as one more loss and leads to the next
    // wait. Outside a series it is reported below like other failures.
    if (problem.kind == unreachable && autoReconnecting())
        return connectionLost(problem.text);

    // Whatever else went wrong, no further attempt follows by itself.
    endReconnecting();
    switch (problem.kind) {
    case passwordRejected: writeStatus(Tone::error, Tr::tr("Passwort abgelehnt.")); break;
    case hostKeyChanged: writeStatus(Tone::error, Tr::tr("HOST-KEY GEÄNDERT – Verbindung gesperrt.")); break;
    case hostKeyConflict: writeStatus(Tone::error, Tr::tr("WIDERSPRÜCHLICHE HOST-KEYS – Verbindung gesperrt.")); break;
    case noAnswer: writeStatus(Tone::error, problem.text); break;
    case loginRefused:
    case unreachable: writeStatus(Tone::error, Tr::tr("Fehler: %1").arg(problem.text)); break;
    // These three write no line; only the state tells of them.
    case passwordMissing:
    case incomplete:
    case hostKeyDeclined: break;
    }
    setState(State::after(problem));
}

void TerminalSession::startShell(const Connected& connection)
{
    // Kept before the shell starts, because shellClosed reads the client from it.
    m_connected = connection;
    m_shell = std::make_unique<ShellSession>(connection.client);
    m_shell->start(
        m_terminal->columns(), m_terminal->rows(), m_startLine, [this](const QByteArray& bytes) { receive(bytes); },
        [this](const std::optional<Error>& error) { shellClosed(error); });
    // The new shell has not been told yet whether the terminal can be seen.
    followVisibility();
    // A success ends the series, so the next loss starts again with the first wait.
    endReconnecting();
    updateHost([](Host& host) { host.lastConnectedAt = Date::now(); });
    // Only a session with a host goes through the connector, so the id is set here.
    m_life.connector().detectSystem(connection, *m_hostID);
    shellStarted();
}

void TerminalSession::startLocalShell()
{
    try {
        m_localProcess = std::make_unique<LocalProcess>(loginShell(), m_terminal->columns(), m_terminal->rows());
    } catch (const Error& error) {
        const QString text = Tr::tr("Process launch failed: %1").arg(error.description());
        // The line breaks are added after the cleaning, which would turn them into spaces.
        receive("\r\n" + withoutControlCharacters(text).toUtf8() + "\r\n");
        return setState(State::closed(text));
    }
    connect(m_localProcess.get(), &LocalProcess::received, this, &TerminalSession::receive);
    connect(m_localProcess.get(), &LocalProcess::ended, this, &TerminalSession::shellEnded);
    followVisibility();
    shellStarted();
}

void TerminalSession::shellStarted()
{
    // The last shell may have been cut off in a full-screen program. Its picture has stayed readable until now.
    m_highlighter.flush();
    // This follows the flush, since old bytes let through later could switch a mode on again for
    // the new shell.
    m_terminal->resetModes();
    m_highlighter.restart(m_usesTmux);
    setState({Kind::connected});
}

void TerminalSession::shellClosed(std::optional<Error> error)
{
    // Three outcomes: no error is a normal logout, an error on a dead connection may be cured by a
    // retry, and an error on a live one is final.
    if (!error)
        shellEnded();
    else if (!m_connected->client->isActive())
        connectionLost(error->description());
    else // The server has refused the shell. Each new login would succeed and so begin a new series, without end.
        giveUp(error->description());
}

void TerminalSession::shellEnded()
{
    dropConnection();
    setState(State::closed());
    if (!settings::autoCloseEnded.get())
        return writeStatus(Tone::info, Tr::tr("Sitzung beendet."));
    writeStatus(Tone::info, Tr::tr("Sitzung beendet. Der Tab schließt in %1 s.").arg(autoCloseDelay.count()));
    // Started after setState(), because each change of state stops this timer.
    m_autoCloseDelay.start(autoCloseDelay);
}

void TerminalSession::connectionLost(const QString& reason)
{
    // With the setting off, next() is not called and the series is not used up. An empty result,
    // for either reason, means giving up.
    const std::optional<std::chrono::seconds> wait = settings::autoReconnect.get() ? m_reconnects.next() : std::nullopt;
    if (!wait)
        return giveUp(reason);
    // Unlike giveUp() this does not end the series, so the count survives until a shell starts.
    dropConnection();
    // With used() at 2, a limit of 5 and a wait of 4 seconds this reads "Neuer Versuch 2/5 in 4 s
    // …". next() has to run before used() is read.
    const QString next =
        Tr::tr("Neuer Versuch %1/%2 in %3 s …").arg(m_reconnects.used()).arg(reconnectLimit()).arg(wait->count());
    m_reconnectDelay.start(*wait);
    writeStatus(Tone::error, Tr::tr("Verbindung verloren (%1). %2").arg(reason, next));
    // Closed is a state from which connect() begins an attempt, as it must when the delay runs
    // out.
    setState(State::closed(Tr::tr("Verbindung verloren. %1").arg(next)));
}

void TerminalSession::giveUp(const QString& reason)
{
    dropConnection();
    endReconnecting();
    writeStatus(Tone::error, Tr::tr("Getrennt: %1").arg(reason));
    setState(State::closed(reason));
}

void TerminalSession::handleWake()
{
    // With a connection it is tested first. Without one, a series that is waiting goes on at once
    // instead of sitting out its delay, which connect() stops.
    if (m_connected)
        checkAfterWake();
    else if (is(Kind::closed) && autoReconnecting())
        connect();
}

// A connection that died during the sleep looks active until something is sent over it.
QCoro::Task<> TerminalSession::checkAfterWake()
{
    // The tab can be closed while the answer is awaited, and the coroutine then goes on without
    // its session.
    const QPointer self(this);
    // Weak, so that the wait itself does not keep a dropped client alive.
    const std::weak_ptr<SSHClient> asked = m_connected->client;
    bool alive = m_connected->client->isActive();
    if (alive) {
        auto checking = m_connected->client->checkAlive(HostConnector::connectTimeout.count());
        alive = co_await checking;
    }
    // The order matters: members may be read only once self is known to exist. Comparing the
    // clients keeps a late answer about the old connection from ending a new one that was made in
    // the meantime.
    if (!alive && self && m_connected && m_connected->client == asked.lock())
        connectionLost(Tr::tr("Ruhezustand"));
}

void TerminalSession::close(std::function<void()> completion)
{
    // Without a running shell there is nothing to log out, so completion is called before close()
    // returns.
    if (!is(Kind::connected)) {
        teardown();
        return completion();
    }
    // In tmux the end of input would end the very shell that is meant to live on.
    if (!m_usesTmux)
        send(endOfInput);
    // The timer hangs on the application and not on the session, so completion is still called if
    // the session is deleted during the wait. In tmux there is no logout to wait for, but
    // completion still comes only after close() has returned.
    QTimer::singleShot(m_usesTmux ? 0ms : logoutGrace, qApp, [self = QPointer(this), completion] {
        if (self)
            self->teardown();
        completion();
    });
}

void TerminalSession::teardown()
{
    // Also stops a retry that is waiting, which would reopen what the user has just disconnected.
    endReconnecting();
    dropConnection();
    // A blocked session keeps its state, so that disconnecting does not wipe away the explanation
    // of the host key problem.
    if (!is(Kind::blocked))
        setState(State::closed());
}

void TerminalSession::dropConnection()
{
    // Ends an attempt that is still under way; the lines below end what is already running.
    m_life.connector().cancel();
    m_localProcess.reset();
    m_shell.reset();
    // The member is emptied before close() is called, so anything that sets off finds no
    // connection any more. The local copy keeps the client alive until then.
    if (const auto connection = std::exchange(m_connected, std::nullopt))
        connection->client->close();
}

void TerminalSession::endReconnecting()
{
    m_reconnectDelay.stop();
    m_reconnects.reset();
}

void TerminalSession::receive(const QByteArray& bytes)
{
    // This tap gets the bytes as the shell sent them; shownTap in show() gets what comes out of
    // the highlighter.
    if (outputTap)
        outputTap(bytes);
    // A false result means that the highlighter wants no more for now, so the shell is held. The
    // second callback given to it in the constructor lets the shell go on.
    if (!m_highlighter.process(bytes))
        holdOutput(true);
}

void TerminalSession::holdOutput(bool held)
{
    if (m_shell)
        m_shell->setHeld(held);
    if (m_localProcess)
        m_localProcess->setHeld(held);
}

void TerminalSession::show(const QByteArray& shown)
{
    if (shownTap)
        shownTap(shown);
    m_terminal->feed(shown);
}

void TerminalSession::send(const QByteArray& bytes)
{
    // A session has a local process or a remote shell, not both. While it has neither, what is
    // typed is dropped.
    if (m_localProcess)
        m_localProcess->send(bytes);
    else if (m_shell)
        m_shell->write(bytes);
}

void TerminalSession::resize(int columns, int rows)
{
    // A change of size without a shell is not lost, because the next one is started with the
    // terminal's columns and rows at that time.
    if (m_localProcess)
        m_localProcess->resize(columns, rows);
    else if (m_shell)
        m_shell->resize(columns, rows);
}

void TerminalSession::applySettings()
{
    const std::optional<Host> host = fetchHost();
    // An empty theme name means that the host follows the general setting, as does a local
    // terminal or a deleted host.
    const bool hasOwnTheme = host && !host->themeName.isEmpty();
    applyTheme(TerminalTheme::named(hasOwnTheme ? host->themeName : settings::terminalTheme.get()));

    // A font size of 0 is what resetFontSize() stores for a host without a size of its own. A
    // local terminal has its own setting instead, and both fall back to the general size.
    const std::optional<double> ownSize =
        m_hostID ? settings::terminalFontSize.checked(host ? host->fontSize : 0) : settings::localFontSize.stored();
    m_terminal->setFontSize(ownSize.value_or(settings::terminalFontSize.get()));

    // The tab's view paints the translucent background, margins included; a second coat would darken it.
    m_terminal->setBackgroundOpacity(settings::windowOpacity.get() < 0.999 ? 0 : 1);
    m_highlighter.setEnabled(settings::highlightEnabled.get());
    m_highlighter.setRules({.ip = settings::highlightIP.get(),
                            .status = settings::highlightStatus.get(),
                            .paths = settings::highlightPaths.get(),
                            .numbers = settings::highlightNumbers.get()});
    // Comes last, because the tab's view answers it by repainting with the background that
    // applyTheme() has just stored.
    emit settingsApplied();
}

void TerminalSession::applyTheme(const TerminalTheme& theme)
{
    TerminalColors colors{hexColorOrGrey(theme.foreground), hexColorOrGrey(theme.background),
                          hexColorOrGrey(theme.cursor), hexColorOrGrey(theme.selection)};
    // The palette has to be filled before statusLineColor() is called, which starts from its entry
    // 8.
    std::ranges::transform(theme.ansi, colors.ansi.begin(), hexColorOrGrey);
    m_terminal->setColors(colors);
    m_statusColor = statusLineColor(colors);
    m_backgroundHex = theme.background;
}

double TerminalSession::fontSize() const
{
    return m_terminal->fontSize();
}

void TerminalSession::setFontSize(double size)
{
    size = std::clamp(size, settings::terminalFontSize.minimum, settings::terminalFontSize.maximum);
    // At the largest size one more step up is clamped back to the present size and ends here,
    // without writing to the store again.
    if (size == fontSize())
        return;
    m_terminal->setFontSize(size);
    // The size is remembered per host, while local terminals share one setting.
    if (m_hostID)
        updateHost([&](Host& host) { host.fontSize = size; });
    else
        settings::localFontSize.set(size);
}

void TerminalSession::resetFontSize()
{
    // Shows the general size at once. Storing 0, or removing the local setting, makes later
    // changes to the general size reach this terminal through applySettings().
    m_terminal->setFontSize(settings::terminalFontSize.get());
    if (m_hostID)
        updateHost([](Host& host) { host.fontSize = 0; });
    else
        settings::localFontSize.remove();
}

void TerminalSession::stepFontSize(FontStep step)
{
    if (step == FontStep::reset)
        resetFontSize();
    else
        setFontSize(fontSize() + (step == FontStep::larger ? 1 : -1));
}

// Hands back the action instead of running it. An empty function means that the session has no use
// for the key.
std::function<void()> TerminalSession::actionForKey(const QKeyEvent& event, const QWidget& receiver)
{
    // The view leaves these keys to the window. A text field, such as the find bar's, keeps its own.
    const bool inTerminal = &receiver == m_terminal.get() || m_terminal->isAncestorOf(&receiver);
    if (!inTerminal || qobject_cast<const QLineEdit*>(&receiver))
        return {};
    if (matches(event, Shortcut::TerminalCopy))
        return [this] { m_terminal->copy(); };
    if (matches(event, Shortcut::TerminalPaste))
        return [this] { m_terminal->paste(); };
    if (matches(event, Shortcut::TerminalFind))
        return [this] { m_terminal->showFindBar(); };
    return {};
}

void TerminalSession::updateHost(const std::function<void(Host&)>& change)
{
    try {
        // A host that has been deleted is passed over in silence, as there is nothing left to
        // change.
        if (const std::optional<Host> host = fetchHost())
            m_context.update<Host>(host->id, change);
    } catch (const StoreError&) {
        // A font size or a connect date is not worth interrupting a session for.
    }
}

} // namespace qm
