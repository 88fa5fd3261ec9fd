#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qm {

/// One paragraph of a help page, in inline Markdown. Its line breaks are kept.
struct HelpBlock {
    std::optional<QString> heading;
    QString text;

    bool operator==(const HelpBlock&) const = default;
};

/// One page of the built-in help.
struct HelpTopic {
    QString id;
    QString title;
    QString systemImage;
    /// The line under the title in the index.
    QString summary;
    QList<HelpBlock> blocks;

    bool operator==(const HelpTopic&) const = default;

    /// Every page, in the order of the index.
    static const QList<HelpTopic>& all();
};

} // namespace qm
