#pragma once

#include "Quillmoor/exports/VaultSheet.h"

class QDate;

namespace qm {

class ModelContext;
class PasswordField;
class Secret;

/// Lets the user choose what leaves this device, and saves it as one encrypted file.
class VaultExportSheet : public VaultSheet {
    Q_OBJECT

public:
    VaultExportSheet(QWidget* owner, ModelContext& context);

    /// The proposed name, without its extension.
    static QString defaultFileName(const QString& deviceName, QDate date);

private:
    struct Sealed;

    static QCoro::Task<Sealed> seal(VaultContents kinds, Secret password, const ModelContext& context);

    void addContentRows(FormSection& section);
    void addPasswordRows(FormSection& section);
    void refresh() override;
    void encrypt();
    void offer(const Sealed& sealed);
    void save(const Sealed& sealed, const QString& path, const QString& remark);

    ModelContext& m_context;
    VaultContents m_selected = defaultVaultSelection();
    Label* m_secretsWarning = nullptr;
    PasswordField* m_password = nullptr;
    PasswordField* m_repeated = nullptr;
    Label* m_passwordProblem = nullptr;
    Label* m_progress;
    Button* m_export = nullptr;
};

} // namespace qm
