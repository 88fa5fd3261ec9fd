#pragma once

#include "QuillmoorPlatform/base/Error.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace qm {

class DeviceKey;

/// The owner of this machine's own SSH key, which is made inside the TPM and never leaves it. The keyring holds only
/// the wrapped key, which is useless anywhere else.
class DeviceKeyService : public QObject {
    Q_OBJECT

public:
    class Failure : public Error {
    public:
        enum class Kind { Create, Unavailable, Missing };

        /// Only Create takes a reason.
        explicit Failure(Kind kind, const QString& reason = {});

        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    /// The one instance, for the main thread. It publishes nothing until a refresh() or create() has ended: reading
    /// the key may prompt for the keyring's password.
    static DeviceKeyService& shared();

    /// Whether this machine has a TPM.
    static bool isAvailable();

    /// The key for a login. Waits for the keyring and the TPM, so call it from a worker. Throws Unavailable, Missing,
    /// or the error of the keyring or the TPM.
    static DeviceKey signingKey();

    /// Reads the published values afresh; never throws.
    QCoro::Task<> refresh();

    /// Makes a key, unless there is one that this TPM can still use, and refreshes. Gives whether it made one. Throws
    /// Failure, also when it cannot tell just now whether there is one.
    QCoro::Task<bool> create();

    /// Until then the values below say nothing.
    bool hasRefreshed() const { return m_refreshPublished > 0; }
    /// The line for authorized_keys, with this machine's name as its comment.
    const std::optional<QString>& publicKeyLine() const { return m_published.publicKeyLine; }
    const std::optional<QString>& fingerprint() const { return m_published.fingerprint; }
    /// Why the last refresh could not tell whether there is a key.
    const std::optional<QString>& problem() const { return m_published.problem; }

signals:
    /// A refresh has ended.
    void refreshed();

private:
    struct Published {
        std::optional<QString> publicKeyLine;
        std::optional<QString> fingerprint;
        std::optional<QString> problem;
    };

    DeviceKeyService() = default;

    static Published inspect();

    Published m_published;
    int m_refreshesStarted = 0;
    int m_refreshPublished = 0;
};

} // namespace qm
