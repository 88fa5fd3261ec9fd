#pragma once

#include <QList>
#include <QString>

#include <array>

namespace qm {

/// A named set of terminal colours, each written as "#RRGGBB".
struct TerminalTheme {
    /// Also its identity in the preferences and on hosts.
    QString name;
    QString foreground;
    QString background;
    QString cursor;
    QString selection;
    /// Black, red, green, yellow, blue, magenta, cyan and white, then their bright forms.
    std::array<QString, 16> ansi;

    /// In the order in which they are offered.
    static const QList<TerminalTheme>& builtIn();
    /// The theme of exactly this name, else the first.
    static const TerminalTheme& named(const QString& name);

    bool operator==(const TerminalTheme&) const = default;
};

} // namespace qm
