#pragma once

#include "QuillmoorPlatform/auth/AccountPassword.h"
#include "QuillmoorSSH/lock/AppLockPolicy.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

class AccountPrompt;
class Preferences;

/// Hides the whole application at launch and after five minutes in the background, until the account's owner gives
/// the password. Switching it off needs the password too. It lives on the main thread; the one that the windows use
/// is shared().
class AppLock : public QObject {
    Q_OBJECT

public:
    struct Options {
        Preferences* preferences;
        /// As in a self-test run, whatever the preference says.
        bool neverLocks = false;
        std::chrono::nanoseconds timeout = std::chrono::minutes(5);
        AccountPassword::Options pam;
    };

    /// Made on first use, with the standard preferences and PAM's own configuration.
    static AppLock& shared();
    /// Makes the shared lock with other options, before its first use.
    static AppLock& install(Options options);

    explicit AppLock(Options options, QObject* parent = nullptr);

    bool isLocked() const { return m_isLocked; }
    /// Why the last unlock failed.
    const std::optional<QString>& message() const { return m_message; }
    bool isEnabled() const { return m_enabled; }

    /// Asks for the password, when locked and not asking already.
    void promptUnlock();
    /// Runs the action now when unlocked, else once the lock has opened, unless the context has gone by then. What it
    /// shows would otherwise wait under a cover.
    void whenOpen(const QObject* context, std::function<void()> action);
    /// Switching on takes effect at the next timeout or launch; switching off asks for the password first. Both are
    /// ignored while locked.
    void setEnabled(bool on);

    /// The application lost or regained the user's attention. The shared lock follows the application's state by
    /// itself.
    void appDidResignActive();
    void appDidBecomeActive();

signals:
    void lockedChanged(bool isLocked);
    void messageChanged();
    void enabledChanged(bool isEnabled);
    /// The application came back from the background and is unlocked, now or after the password.
    void didResume();

private:
    struct Outcome {
        bool isSuccess = false;
        std::optional<QString> message;
    };

    QCoro::Task<Outcome> authenticate(QString reason);
    QCoro::Task<> unlock(std::int64_t generation);
    QCoro::Task<> switchOff();
    void startTimer();
    void timerFired();
    void checkAfterWake();
    void publishLocked();
    void setMessage(std::optional<QString> message);
    bool storeEnabled(bool on);

    Options m_options;
    AppLockPolicy m_policy;
    bool m_isLocked;
    std::optional<QString> m_message;
    bool m_enabled;
    QPointer<AccountPrompt> m_context;
    bool m_authenticating = false;
    bool m_autoPrompted = false;
    bool m_resumePending = false;
    QTimer m_timer;
    AppLockPolicy::Instant m_timerStartedAt{};
};

} // namespace qm
