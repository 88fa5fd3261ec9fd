#pragma once

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <QList>
#include <QMap>

#include <optional>

namespace qm {

/// The keyring cannot be reached, stays locked or refused an operation.
class KeyringError : public Error {
public:
    using Error::Error;
};

/// The desktop's keyring, through the Secret Service. Any thread may call it. A locked keyring asks the user for its
/// password, which blocks the call; if it stays locked, that is a KeyringError and never an empty result.
class Keyring {
public:
    /// As a query it matches every item that has at least these attributes.
    using Attributes = QMap<QString, QString>;

    struct Item {
        Attributes attributes;
        QString label;
    };

    Keyring() = delete;

    static void unlock();

    static QList<Item> items(const Attributes& query);
    /// The secret of the first match.
    static std::optional<Secret> read(const Attributes& query);

    static void add(const Item& item, const Secret& secret);
    /// Changes every match; false when there is none.
    static bool update(const Attributes& query, const QString& label, const Secret& secret);
    /// Removes every match.
    static void remove(const Attributes& query);
};

} // namespace qm
