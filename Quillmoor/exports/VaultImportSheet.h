#pragma once

#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/exports/VaultSheet.h"

namespace qm {

class PasswordField;

/// Leads from an export file over its password and a preview to the import. Nothing changes before the last step.
class VaultImportSheet : public VaultSheet {
    Q_OBJECT

public:
    VaultImportSheet(QWidget* owner, ModelContext& context);

    /// Does nothing while the import is being written, which cannot be called off.
    void reject() override;

private:
    struct File;
    struct Opened {
        VaultPayload payload;
        VaultMerge::Local local;
    };

    void showChoice();
    void load(const std::function<QString()>& path);
    void showHeader(const File& file);
    void decrypt();
    void compare(const VaultPayload& payload);
    /// What the page shows of the plan for one selection, kept so that a redraw does not plan again.
    struct Preview {
        VaultContents selected;
        bool isEmpty = true;
        /// In the order of the rows.
        std::array<qsizetype, 9> counts{};
        QStringList conflicts;
        QStringList missingKeys;
    };

    void showPlan(Opened opened);
    FormSection* previewSection(const Preview& preview) const;
    FormSection* remarksSection(const Preview& preview) const;
    void apply();
    void showReport(const VaultService::ImportReport& report);
    void refresh() override;
    bool isApplying() const { return m_opened && isWorking(); }

    ModelContext& m_context;
    QByteArray m_file;
    std::optional<Opened> m_opened;
    VaultContents m_selected;
    std::optional<Preview> m_previewed;
    /// The payload went to the import, which alone holds it while the records are written.
    bool m_isHandedOver = false;
    /// Each of these exists only while its page is shown.
    PasswordField* m_password = nullptr;
    QBoxLayout* m_preview = nullptr;
    QPointer<Button> m_decrypt;
    QPointer<Button> m_apply;
};

} // namespace qm
