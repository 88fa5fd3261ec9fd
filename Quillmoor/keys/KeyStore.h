#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qm {

struct PrivateKeyMaterial;

/// The only gateway to the keyring, which holds private keys, host passwords and the wrapped device key.
///
/// Any thread may call it. Every operation blocks while the keyring asks to be unlocked, and throws a Failure when the
/// keyring stays locked or cannot be reached: "none" and "false" always mean that the item is known not to exist.
class KeyStore {
public:
    class Failure : public Error {
    public:
        enum class Kind { Status, NotFound };

        static Failure status(const QString& operation, const QString& reason);
        static Failure notFound();

        Kind kind() const { return m_kind; }

    private:
        Failure(Kind kind, QString description);

        Kind m_kind;
    };

    struct MigrationReport {
        int fromLogin = 0;
        int toICloud = 0;
        QStringList errors;

        QString description() const;
    };

    /// Keys and passwords have their record's uuidString() as the account.
    static inline const QString keyService = QStringLiteral("quillmoorapp.key");
    static inline const QString passwordService = QStringLiteral("quillmoorapp.password");
    static inline const QString deviceKeyService = QStringLiteral("quillmoorapp.devicekey");
    static inline const QString deviceKeyAccount = QStringLiteral("secure-enclave-p256");

    KeyStore() = delete;

    /// Whether items are kept in the data-protection place, as in a build with cloud sync, or in the login place.
    static bool useDataProtection();
    static std::optional<QString> accessGroup();

    /// Gets the unlock prompt over with. Called from a worker, it spares the main thread the wait in later operations.
    static void unlock();

    /// Throws NotFound for a missing item. One that is still in the login place is taken over.
    static Secret read(const QString& service, const QString& account);
    static std::optional<Secret> readIfPresent(const QString& service, const QString& account);
    /// Creates or updates the item.
    static void save(const QString& service, const QString& account, const Secret& data, const QString& label);
    /// A missing item is no failure.
    static void remove(const QString& service, const QString& account);
    /// Without a choice, synchronizable and local items both count.
    static bool exists(const QString& service, const QString& account, std::optional<bool> synchronizable = {});
    static std::optional<QString> label(const QString& service, const QString& account);
    /// Every account for which read() would find an item, without a request for each.
    static QSet<QString> accounts(const QString& service);

    /// Gives the target a copy of the source's item, unless it has its own. Returns whether it has one now.
    static bool copyItem(const QString& service, const QUuid& source, const QUuid& target);
    /// Like copyItem(), and the source's item goes once the target is known to have one.
    static bool moveItem(const QString& service, const QUuid& source, const QUuid& target);

    /// Takes keys and passwords over from the login place and, with sync on, marks them synchronizable. Never throws.
    /// A pass that meets no error is remembered in the data folder.
    static MigrationReport migrateAll();
    /// Whether migrateAll() may find something to move: unless a pass has moved everything, and nothing that it
    /// would move has been added since. Asks the keyring nothing and never waits, so the main thread may call it.
    /// Items that another program leaves in the login place are still taken over when they are read.
    static bool migrationPending();

    /// Also throws when the item holds no valid key material.
    static PrivateKeyMaterial loadKey(const QUuid& keyId);
    static void saveKey(const PrivateKeyMaterial& material, const QUuid& keyId, const QString& keyName);

    static std::optional<Secret> loadPassword(const QUuid& hostId);
    static void savePassword(const Secret& password, const QUuid& hostId, const QString& hostName);

    static std::optional<Secret> loadDeviceKey();
    static void saveDeviceKey(const Secret& data);
};

} // namespace qm
