#pragma once

#include "Quillmoor/sshimport/SSHImportService.h"
#include "Quillmoor/ui/Card.h"

#include <QFont>

namespace qm {

class Switch;

/// One thing that the import offers, with the switch that chooses it.
class ImportPreviewRow : public Card {
public:
    Switch* choice() const { return m_choice; }

protected:
    ImportPreviewRow(bool isSelected, bool isStored);

    /// The switch, and the content beside it.
    void setContent(QLayout* content);
    /// The name, with a badge when the store has the thing already.
    QLayout* nameLine(const QString& name, QFont::Weight weight) const;

private:
    Switch* m_choice;
    const bool m_isStored;
};

class ImportPreviewKeyRow : public ImportPreviewRow {
public:
    ImportPreviewKeyRow(const SSHImportService::KeyCandidate& key, std::function<void(Secret)> passphraseChanged);
};

class ImportPreviewHostRow : public ImportPreviewRow {
public:
    explicit ImportPreviewHostRow(const SSHImportService::HostCandidate& host);
};

} // namespace qm
