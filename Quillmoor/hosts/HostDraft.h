#pragma once

#include "Quillmoor/store/Records.h"

#include <QStringList>

namespace qm {

class ModelContext;

/// What the host editor edits; the store is not touched until it is applied.
struct HostDraft {
    HostDraft() = default;
    HostDraft(const Host& host, const ModelContext& context);

    QString name;
    QString address;
    qint64 port = 22;
    QString user;
    AuthMethod auth = AuthMethod::key;
    std::optional<QUuid> keyID;
    std::optional<QUuid> groupID;
    QStringList tags;
    QString colorHex;
    InheritableToggle tmuxMode = InheritableToggle::inherit;
    QString startCommand;
    bool legacyAlgorithms = false;
    QString themeName;

    /// The names in a comma-separated text, each once whatever its case.
    static QStringList parseTags(const QString& text);

    /// What keeps the draft from being saved, given the group that it names.
    QStringList validationMessages(const std::optional<HostGroup>& group) const;

    /// Writes the draft into the host and inserts the tags that are new, so it belongs inside a transaction.
    void apply(Host& host, ModelContext& context) const;

    bool operator==(const HostDraft&) const = default;
};

} // namespace qm
