#pragma once

#include "Quillmoor/exports/VaultSheet.h"
#include "Quillmoor/store/Records.h"

#include <QSet>

namespace qm {

class ModelContext;
class PasswordField;
class Switch;

namespace OpenSSHExport {
struct Result;
}

/// Lets the user pick hosts and saves them, with their keys if wanted, as a folder for the ordinary ssh client.
class OpenSSHExportSheet : public VaultSheet {
    Q_OBJECT

public:
    OpenSSHExportSheet(QWidget* owner, ModelContext& context);

private:
    /// The controls of the hosts that share a group name.
    struct Block {
        QSet<QUuid> ids;
        Button* allOrNone = nullptr;
    };

    void listHosts();
    FormSection* hostSection(const QString& groupName, const QList<Host>& hosts);
    void addKeyRows(FormSection& section);
    void select(const QSet<QUuid>& ids, bool isSelected);
    QList<Host> selectedHosts() const;
    void refresh() override;

    void build();
    void offer(const OpenSSHExport::Result& result);
    void saveInside(const QString& folder, const OpenSSHExport::Result& result);
    void save(const OpenSSHExport::Result& result, const QString& path, const QString& message);

    ModelContext& m_context;
    QList<Host> m_hosts;
    QSet<QUuid> m_selectedIDs;
    QBoxLayout* m_hostSections;
    QList<Block> m_blocks;
    QHash<QUuid, Switch*> m_hostSwitches;

    Switch* m_withKeys = nullptr;
    Label* m_keysNote = nullptr;
    PasswordField* m_passphrase = nullptr;
    PasswordField* m_repeated = nullptr;
    QList<QWidget*> m_passphraseRows;
    Label* m_passphraseProblem = nullptr;
    SymbolLabel* m_adminWarning = nullptr;
    Switch* m_adminConfirmed = nullptr;
    QList<QWidget*> m_adminRows;
    Label* m_count;
    Button* m_export = nullptr;
};

} // namespace qm
