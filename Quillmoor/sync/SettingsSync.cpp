/*
 * Carries preference values between the local Preferences and the CloudSettingsStore. start
 * connects to the change signals of both and runs initialExchange once, in which the cloud has
 * precedence. After that defaultsChanged gathers local edits into a delayed push, while pull
 * applies cloud values under m_applying so that they are not taken for local edits. Switching the
 * sync off and on again leads back to initialExchange.
 */
#include "Quillmoor/sync/SettingsSync.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/sync/CloudSettingsStore.h"
#include "QuillmoorPlatform/StandardFolders.h"

#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTimer>

namespace qm {

namespace {

// Empty for a value that is neither a flag nor a number, such as a text.
std::optional<double> numberOf(const Preferences::Value& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const auto* integer = std::get_if<qint64>(&value))
        return double(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return std::nullopt;
}

} // namespace

QStringList SettingsSync::syncedKeys()
{
    QStringList keys;
    for (const char* key : settings::syncedKeys) {
        // Switching the lock off takes the password of this device's account, and some accounts have none: a value
        // from elsewhere could switch it off here without the password, or shut out an account that cannot open it.
        if (QByteArrayView(key) != settings::appLock.key)
            keys.append(key);
    }
    return keys;
}

SettingsSync& SettingsSync::shared()
{
    // Neither object is ever deleted, and the store comes first because the sync keeps a reference
    // to it.
    static auto* cloud = new CloudSettingsStore(StandardFolders::data(), syncedKeys());
    static auto* sync =
        new SettingsSync(Preferences::standard(), *cloud, ThisRun::cloudEnabled() && !ThisRun::isolatedRun());
    return *sync;
}

SettingsSync::SettingsSync(Preferences& defaults, CloudSettingsStore& cloud, bool isPermitted, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_cloud(cloud),
      m_isPermitted(isPermitted)
{
}

// The flag true and the integer 1 both become 1.0 and are equal. The text "1" has no number, so it
// differs from the integer 1. Two missing values are equal.
bool SettingsSync::valuesEqual(const std::optional<Preferences::Value>& one,
                               const std::optional<Preferences::Value>& other)
{
    if (!one || !other)
        return !one && !other;
    const auto firstNumber = numberOf(*one), secondNumber = numberOf(*other);
    if (firstNumber || secondNumber)
        return firstNumber == secondNumber;
    return *one == *other;
}

bool SettingsSync::isOn() const
{
    // A switch that was never set counts as on.
    return m_defaults.flag(settings::syncSettings.key).value_or(true);
}

void SettingsSync::start()
{
    if (m_started || !m_isPermitted)
        return;
    m_started = true;
    // Direct: the pull runs while the store's new values are being announced, before anything can upload over them.
    connect(&m_cloud, &CloudSettingsStore::changedExternally, this, &SettingsSync::pull, Qt::DirectConnection);
    connect(&m_defaults, &Preferences::changed, this, &SettingsSync::defaultsChanged, Qt::DirectConnection);
    if (qApp) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                syncNow();
        });
    }
    m_wasEnabled = isOn();
    if (m_wasEnabled)
        initialExchange();
}

void SettingsSync::initialExchange()
{
    m_cloud.synchronize();
    // Pulling first lets cloud values replace local ones; the loop then fills only the keys that
    // the cloud lacks.
    pull(syncedKeys());
    for (const QString& key : syncedKeys()) {
        if (m_cloud.value(key))
            continue;
        if (const auto local = m_defaults.value(key))
            m_cloud.setValue(key, *local);
    }
}

void SettingsSync::pull(const QStringList& keys)
{
    if (!isOn())
        return;
    // Setting a preference calls defaultsChanged directly, which returns while this flag is set.
    // The old value comes back on every way out.
    const QScopedValueRollback applying(m_applying, true);
    for (const QString& key : keys) {
        if (!syncedKeys().contains(key))
            continue;
        const auto cloud = m_cloud.value(key);
        if (cloud && !valuesEqual(m_defaults.value(key), cloud))
            m_defaults.set(key, cloud);
    }
}

void SettingsSync::push()
{
    if (!isOn())
        return;
    for (const QString& key : syncedKeys()) {
        const auto local = m_defaults.value(key);
        if (local && !valuesEqual(local, m_cloud.value(key)))
            m_cloud.setValue(key, *local);
    }
}

void SettingsSync::defaultsChanged()
{
    if (m_applying)
        return;
    if (!isOn()) {
        // Remembered so that the next change with the switch on makes a first exchange rather than
        // a plain push.
        m_wasEnabled = false;
        return;
    }
    if (!m_wasEnabled) {
        initialExchange();
        m_wasEnabled = true;
        return;
    }
    // The timer is not restarted: edits at 0 and 0.4 seconds go up together at 1 second, with the
    // values of that moment.
    if (m_pushScheduled)
        return;
    m_pushScheduled = true;
    QTimer::singleShot(1000, this, [this] {
        m_pushScheduled = false;
        push();
    });
}

void SettingsSync::syncNow()
{
    if (!m_started || !isOn())
        return;
    // Uploading first keeps a local edit that still waits for its timer from being overwritten by
    // the pull.
    push();
    m_cloud.synchronize();
    pull(syncedKeys());
}

} // namespace qm
