/*
 * Schedules the exchange of records with the cloud folder and turns its outcome into status texts.
 * A save starts a one-second timer and a poll comes every 30 seconds; both lead to
 * exchangeRecords, which lets one exchange run at a time and stores errors, file problems and the
 * time of success. syncNow is the manual way through the same exchange, with settings and a store
 * reload before it. sidebarStatus and detailedStatus only read that state, and statusChanged tells
 * listeners to ask again.
 */
#include "Quillmoor/sync/SyncMonitor.h"

#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/lock/AppLock.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/CloudFolder.h"
#include "Quillmoor/sync/CloudMode.h"
#include "Quillmoor/sync/RecordMirror.h"
#include "Quillmoor/sync/SettingsSync.h"
#include "QuillmoorPlatform/Preferences.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

#include <cmath>

namespace qm {

using namespace std::chrono_literals;

SyncMonitor::SyncMonitor() = default;

SyncMonitor::~SyncMonitor() = default;

SyncMonitor& SyncMonitor::shared()
{
    // Never deleted, so no destructor runs for it at exit.
    static auto* monitor = new SyncMonitor;
    return *monitor;
}

void SyncMonitor::start(ModelContainer& container)
{
    // The overload below sets the flag, so this check must come before the call; otherwise a
    // second start would connect importNudged twice.
    if (m_started)
        return;
    const bool isPermitted = ThisRun::cloudEnabled() && !ThisRun::isolatedRun();
    start(container.mainContext(),
          {StandardFolders::data(), isPermitted, CloudMode::current().kind == CloudMode::Kind::active});
    if (!isPermitted)
        return;
    SettingsSync::shared().start();
    connect(this, &SyncMonitor::importNudged, &SettingsSync::shared(), &SettingsSync::syncNow);
}

void SyncMonitor::start(ModelContext& context, Options options)
{
    if (m_started)
        return;
    // Set even without permission. The context is kept as well, so syncNow can still reload the
    // store when nothing is synced.
    m_started = true;
    m_context = &context;
    m_options = std::move(options);
    if (!m_options.isPermitted)
        return;
    checkAccount();
    adoptKeychainItems();
    if (m_options.isMirrored) {
        m_mirror = std::make_unique<RecordMirror>(context, m_options.dataFolder);
        m_export.setSingleShot(true);
        m_export.setInterval(1s);
        connect(&m_export, &QTimer::timeout, this, [this] { exchangeRecords(); });
        // Each save restarts the timer: saves at 0, 0.5 and 0.9 seconds lead to one exchange at
        // 1.9 seconds.
        connect(&context, &ModelContext::saved, this, [this] { m_export.start(); });
        // The first exchange waits as one after a save does, so that the window comes first.
        m_export.start();
    }
    // Runs without a mirror too, because the state of the cloud folder can change at any time. The
    // other two steps of poll return by themselves when nothing is mirrored.
    m_poll.setInterval(30s);
    connect(&m_poll, &QTimer::timeout, this, &SyncMonitor::poll);
    m_poll.start();
}

void SyncMonitor::adoptKeychainItems()
{
    // Asking the keyring loads its libraries, which an idle window can do without.
    if (!KeyStore::migrationPending())
        return;
    // The monitor is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<SyncMonitor> monitor) -> QCoro::Task<> {
        auto adopting = inBackground([] { return KeyStore::migrateAll(); });
        const KeyStore::MigrationReport report = co_await adopting;
        // The monitor may be gone after the wait, hence the pointer check. A migration that moved
        // nothing and met no error leaves the status alone.
        if (monitor && report.fromLogin + report.toICloud + report.errors.size() > 0) {
            monitor->m_keychainReport = Tr::tr("Schlüsselbund übernommen: ") + report.description();
            emit monitor->statusChanged();
        }
    }(this);
}

void SyncMonitor::checkAccount()
{
    std::optional<QString> problem;
    std::optional<QString> shortProblem;
    if (m_options.isPermitted) {
        const CloudFolder folder(m_options.dataFolder);
        problem = folder.problem();
        shortProblem = folder.shortProblem();
    }
    // The full text decides whether anything is new, so repeated polls with the same problem emit
    // no signal.
    if (problem != m_accountProblem) {
        m_accountProblem = problem;
        m_shortAccountProblem = shortProblem;
        emit statusChanged();
    }
}

void SyncMonitor::poll()
{
    checkAccount();
    exchangeRecords();
    nudgeImport();
}

// True when the signal went out. It is held back while the app is locked or in the background;
// start connects it to the settings sync.
bool SyncMonitor::nudgeImport()
{
    if (!isMirroring() || AppLock::shared().isLocked() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    emit importNudged();
    return true;
}

QCoro::Task<> SyncMonitor::exchangeRecords()
{
    // A call during a running exchange returns at once and is not queued.
    if (!isMirroring() || m_exchanging)
        co_return;
    m_exchanging = true;
    checkAccount();
    std::optional<QString> error;
    bool changed = false;
    try {
        auto exchanging = m_mirror->exchange();
        changed = co_await exchanging;
    } catch (const Error& failure) {
        error = failure.description();
    }
    // Placed after the try block so that a failed exchange clears the flag too; left set, it would
    // block all later ones.
    m_exchanging = false;
    // An exchange without an error also clears the message of an earlier one.
    m_lastError = error;
    m_fileProblems.clear();
    for (const RecordMirror::FileProblem& problem : m_mirror->fileProblems())
        m_fileProblems.append(problem.text);
    // The sidebar has room for one problem only, so the first one stands for all.
    m_fileProblemGist = m_mirror->fileProblems().isEmpty() ? QString() : m_mirror->fileProblems().first().gist;
    if (!error && !m_accountProblem)
        noteSuccess(changed);
    if (changed)
        raiseListRevision();
    emit statusChanged();
}

void SyncMonitor::noteSuccess(bool persist)
{
    m_lastSuccess = Date::now();
    // Not at every poll: the preferences file would be written twice a minute for nothing.
    if (persist)
        Preferences::standard().set(settings::syncLastSuccess.key, m_lastSuccess->seconds);
}

// The time from this run comes first, then the one saved by an earlier run. A stored number that
// is infinite or not a number counts as none.
std::optional<Date> SyncMonitor::lastSuccess() const
{
    if (m_lastSuccess)
        return m_lastSuccess;
    const auto stored = Preferences::standard().number(settings::syncLastSuccess.key);
    return stored && std::isfinite(*stored) ? std::optional(Date{*stored}) : std::nullopt;
}

void SyncMonitor::raiseListRevision()
{
    ++m_listRevision;
    emit listRevisionChanged(m_listRevision);
}

// A second call while one is running does nothing. Settings go first, then the store is read
// again, so that the exchange starts from its current content.
QCoro::Task<> SyncMonitor::syncNow()
{
    if (m_manualRunning)
        co_return;
    m_manualRunning = true;
    emit statusChanged();

    if (m_options.isPermitted)
        SettingsSync::shared().syncNow();
    if (m_context) {
        try {
            m_context->reload();
        } catch (const StoreError& error) {
            m_lastError = error.description();
        }
    }
    auto exchanging = exchangeRecords();
    co_await exchanging;
    checkAccount();
    // Raised even when the exchange brought nothing, since the reload may have changed the
    // records.
    raiseListRevision();
    m_lastManualSync = Date::now();
    // Saves the time even if no record changed, unlike the exchange, and also covers a run that
    // syncs only settings.
    if (m_options.isPermitted && !m_lastError && !m_accountProblem)
        noteSuccess(true);
    // Keeps the running state visible for at least 0.6 seconds, however quick the exchange was.
    auto pausing = delay(600ms);
    co_await pausing;
    m_manualRunning = false;
    emit statusChanged();
}

bool SyncMonitor::hasProblem() const
{
    // An account problem counts only while the settings sync is on, and the mode is then not
    // asked.
    if (m_accountProblem)
        return defaultsBool(settings::syncSettings.key);
    switch (CloudMode::current().kind) {
    case CloudMode::Kind::active: return m_lastError.has_value() || !m_fileProblems.isEmpty();
    case CloudMode::Kind::failed: return true;
    case CloudMode::Kind::off:
    case CloudMode::Kind::unavailable: break;
    }
    return false;
}

// The first match wins: isolated run, running exchange, problem, settings only, and last the time.
QString SyncMonitor::sidebarStatus() const
{
    if (ThisRun::isolatedRun())
        return Tr::tr("Testlauf: kein Sync");
    if (m_manualRunning || m_exchanging)
        return Tr::tr("läuft …");
    if (hasProblem()) {
        if (m_shortAccountProblem)
            return *m_shortAccountProblem;
        // An error names a file, which two short lines cannot hold; the settings and the tooltip show it whole.
        if (m_lastError)
            return Tr::tr("Sync-Fehler, siehe Einstellungen");
        if (!m_fileProblems.isEmpty())
            return m_fileProblemGist;
        // Reached when the mode has failed but there is no message from the account, an exchange
        // or a file.
        return Tr::tr("Problem, siehe Einstellungen");
    }
    if (!isMirroring())
        return Tr::tr("nur Einstellungen");
    std::optional<Date> latest = lastSuccess();
    // The later time is shown: a success at 14:00 and a manual sync at 14:05 give 14:05.
    if (m_lastManualSync && (!latest || *m_lastManualSync > *latest))
        latest = m_lastManualSync;
    if (!latest)
        return Tr::tr("noch nicht synchronisiert");
    const QDateTime time = latest->toDateTime();
    const QLocale german(QLocale::German, QLocale::Germany);
    QString text = german.toString(time, "HH:mm");
    // Today's time stands alone; for another day the date goes in front of it.
    if (time.date() != QDate::currentDate())
        text = german.toString(time, "d. MMM yyyy") + ", " + text;
    return Tr::tr("zuletzt %1").arg(text);
}

QString SyncMonitor::detailedStatus() const
{
    QStringList lines;
    if (ThisRun::isolatedRun())
        lines.append(Tr::tr("Testlauf: Es wird nichts synchronisiert."));
    else if (!ThisRun::cloudEnabled())
        lines.append(Tr::tr("Diese Ausgabe synchronisiert nicht."));
    else if (m_accountProblem)
        lines.append(*m_accountProblem);
    const CloudMode& mode = CloudMode::current();
    if (mode.kind == CloudMode::Kind::failed)
        lines.append(Tr::tr("Daten-Sync nicht gestartet: %1").arg(mode.failure));
    else if (mode.kind == CloudMode::Kind::off && defaultsBool(settings::syncSettings.key))
        lines.append(Tr::tr("Nur Einstellungen werden synchronisiert."));
    if (m_lastError)
        lines.append(*m_lastError);
    lines.append(m_fileProblems);
    // Without any notice or problem the short status fills in. The keyring report is added after
    // this test, so it does not displace that line.
    if (lines.isEmpty())
        lines.append(sidebarStatus());
    if (m_keychainReport)
        lines.append(*m_keychainReport);
    return lines.join('\n');
}

} // namespace qm
