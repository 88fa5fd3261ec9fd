/*
 * Locks the application after a stay in the background and opens it again by the account password.
 * Application state changes, the timer and waking feed m_policy, and publishLocked carries its
 * decision over to m_isLocked and the signal. Unlocking and switching the lock off both go through
 * authenticate, which runs one prompt at a time. An unlock counts only if the policy still accepts
 * the generation it began with.
 */
#include "Quillmoor/lock/AppLock.h"

#include "Quillmoor/lock/AccountPrompt.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/power/BootClock.h"
#include "QuillmoorPlatform/power/WakeObserver.h"

#include <QApplication>
#include <QGuiApplication>

namespace qm {
namespace {

bool storedSwitch(const Preferences& preferences)
{
    // Without a stored value the lock is on.
    return preferences.flag(settings::appLock.key).value_or(true);
}

/// The window that the password prompt stands over.
QWidget* promptOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Without an active window any visible window or dialog will do; popups and tooltips are
    // passed over.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return window;
    }
    return nullptr;
}

AppLock* sharedLock = nullptr;

} // namespace

// Creates the lock with the standard preferences on first use. Other options need a call of
// install before that, since install expects that no lock exists yet.
AppLock& AppLock::shared()
{
    if (!sharedLock) {
        install({.preferences = &Preferences::standard(), .neverLocks = ThisRun::isSelfTest()});
    }
    return *sharedLock;
}

AppLock& AppLock::install(Options options)
{
    Q_ASSERT(!sharedLock);
    sharedLock = new AppLock(std::move(options), qApp);
    connect(qApp, &QGuiApplication::applicationStateChanged, sharedLock, [](Qt::ApplicationState state) {
        // Every state but active counts as leaving, so going from inactive to hidden starts the
        // timer anew.
        state == Qt::ApplicationActive ? sharedLock->appDidBecomeActive() : sharedLock->appDidResignActive();
    });
    return *sharedLock;
}

AppLock::AppLock(Options options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_policy(m_options.timeout, false),
      m_enabled(storedSwitch(*m_options.preferences) && !m_options.neverLocks)
{
    // An enabled lock starts out locked, before any stay in the background.
    m_policy.isLocked = m_enabled;
    m_isLocked = m_enabled;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AppLock::timerFired);
    // The timer's clock stops while the computer sleeps; the lock's does not.
    connect(new WakeObserver(this), &WakeObserver::didWake, this, &AppLock::checkAfterWake);
}

void AppLock::appDidResignActive()
{
    // On leaving the application the prompt, being one of its windows, goes unanswered: that is a stay in the
    // background like any other, and the prompt ends.
    if (m_context)
        m_context->invalidate();
    m_policy.enterBackground(sinceBoot());
    m_autoPrompted = false;
    m_resumePending = true;
    startTimer();
}

// Settles the lock state before anything resumes. While locked, m_resumePending stays set, and
// unlock emits didResume later.
void AppLock::appDidBecomeActive()
{
    m_timer.stop();
    m_policy.resume(sinceBoot(), m_enabled);
    publishLocked();
    if (m_isLocked) {
        // The prompt opens by itself once per stay: after a cancel it does not return until the
        // application has been left again.
        if (!m_autoPrompted) {
            m_autoPrompted = true;
            promptUnlock();
        }
        return;
    }
    if (m_resumePending) {
        m_resumePending = false;
        emit didResume();
    }
}

// Runs the action at once if open, otherwise once at the next unlocking. If the context is
// destroyed first, the action never runs.
void AppLock::whenOpen(const QObject* context, std::function<void()> action)
{
    if (!m_isLocked) {
        action();
        return;
    }
    // The handle is known only after connect returns, so the lambda shares ownership of a place
    // that is filled afterwards.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(this, &AppLock::lockedChanged, context, [once, action = std::move(action)](bool isLocked) {
        if (isLocked)
            return;
        // Disconnecting first keeps the action from running twice if it changes the lock state
        // itself.
        disconnect(*once);
        action();
    });
}

void AppLock::promptUnlock()
{
    if (!m_isLocked || m_authenticating)
        return;
    unlock(m_policy.generation);
}

// Does nothing while locked, so the switch cannot get round the lock. Switching on takes effect
// only once it is stored; switching off asks for the password first.
void AppLock::setEnabled(bool on)
{
    if (on == m_enabled || m_isLocked)
        return;
    if (!on) {
        switchOff();
        return;
    }
    if (storeEnabled(true)) {
        m_enabled = true;
        emit enabledChanged(true);
    }
}

// A prompt already open, or no window to stand over, gives the same outcome as a cancel: no
// success and no message.
QCoro::Task<AppLock::Outcome> AppLock::authenticate(QString reason)
{
    if (m_authenticating)
        co_return Outcome{};
    QWidget* owner = promptOwner();
    if (!owner)
        co_return Outcome{};
    m_authenticating = true;
    const QPointer<AppLock> self(this);
    auto* prompt = new AccountPrompt(owner, reason, m_options.pam);
    m_context = prompt;
    auto answering = prompt->outcome();
    prompt->open();
    Outcome outcome;
    try {
        const AccountPrompt::Outcome answer = co_await answering;
        outcome = {answer.isSuccess, answer.message};
    } catch (const BrokenPromise&) {
        // Its window went away.
    }
    // The lock may be gone after the wait. Otherwise both members are reset, so that the next
    // prompt can open and leaving the application no longer addresses this one.
    if (self) {
        m_authenticating = false;
        m_context = nullptr;
    }
    co_return outcome;
}

QCoro::Task<> AppLock::unlock(std::int64_t generation)
{
    const QPointer<AppLock> self(this);
    auto authenticating = authenticate(Tr::tr("Quillmoor entsperren"));
    const Outcome outcome = co_await authenticating;
    if (!self)
        co_return;
    if (!outcome.isSuccess) {
        // A cancelled prompt has no message, which also clears an earlier one.
        setMessage(outcome.message);
        co_return;
    }
    if (!m_policy.unlockIfCurrent(generation))
        co_return;
    setMessage(std::nullopt);
    // Actions waiting in whenOpen run during this call, ahead of didResume.
    publishLocked();
    if (m_resumePending) {
        m_resumePending = false;
        emit didResume();
    }
}

QCoro::Task<> AppLock::switchOff()
{
    const QPointer<AppLock> self(this);
    auto authenticating = authenticate(Tr::tr("App-Sperre ausschalten"));
    const Outcome outcome = co_await authenticating;
    // The setting is tested again, as it may have changed during the wait.
    if (!self || !outcome.isSuccess || !m_enabled)
        co_return;
    if (storeEnabled(false)) {
        m_enabled = false;
        emit enabledChanged(false);
    }
}

void AppLock::startTimer()
{
    m_timerStartedAt = sinceBoot();
    // Rounding up keeps the timer from being set shorter than the timeout.
    m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(m_policy.timeout));
}

void AppLock::timerFired()
{
    m_policy.checkTimeout(sinceBoot(), m_enabled);
    publishLocked();
    // A timer may fire a little early, and its clock stops while the computer sleeps: wait for what is left.
    const auto left = m_policy.timeout - (sinceBoot() - m_timerStartedAt);
    // With a timeout of 300 s and a wake after 120 s, 180 s are left and the timer starts again
    // with them. At zero or below it is not started again.
    if (!m_isLocked && left > std::chrono::nanoseconds(0))
        m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(left));
}

void AppLock::checkAfterWake()
{
    // An inactive timer means that no background stay is being timed, so waking changes nothing.
    if (m_timer.isActive())
        timerFired();
}

void AppLock::publishLocked()
{
    if (m_isLocked == m_policy.isLocked)
        return;
    // The member is set before the signal, so slots that ask the lock see the new state.
    m_isLocked = m_policy.isLocked;
    emit lockedChanged(m_isLocked);
}

void AppLock::setMessage(std::optional<QString> message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    emit messageChanged();
}

bool AppLock::storeEnabled(bool on)
{
    // The result tells whether the value was stored; callers change m_enabled only then, which
    // keeps the two in step.
    return m_options.preferences->set(settings::appLock.key, on);
}

} // namespace qm
