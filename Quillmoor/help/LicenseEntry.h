#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

/// One library or set of drawings that the application is built from, with its licence.
struct LicenseEntry {
    QString name;
    QString version;
    /// The licence's short name.
    QString license;
    QString url;
    QString text;
    std::optional<QString> notice;

    bool operator==(const LicenseEntry&) const = default;

    /// The list in the application's resources, read once. A list that cannot be read whole is empty.
    static const QList<LicenseEntry>& all();
    /// The entries of such a list; empty when any of them lacks a field.
    static QList<LicenseEntry> decode(QByteArrayView json);
};

} // namespace qm
