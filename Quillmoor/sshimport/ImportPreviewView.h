#pragma once

#include "Quillmoor/sshimport/SSHImportService.h"
#include "Quillmoor/ui/Sheet.h"

namespace qm {

/// The sheet of the one-time import from ~/.ssh: `(new ImportPreviewView(context, owner))->open()`.
class ImportPreviewView : public Sheet {
public:
    ImportPreviewView(ModelContext& context, QWidget* owner);

private:
    QCoro::Task<> scan();
    /// Says how far the scan has come once it takes longer than a second. Closing the sheet cancels it.
    void followScan();
    QCoro::Task<> runImport();
    void report(const SSHImportService::Result& result);

    void showCandidates();
    QWidget* keysCard();
    QWidget* hostsCard();
    /// A long config would stall the window while its rows are laid out: they come a slice at a time.
    void addHostRows(QBoxLayout* rows, Button* all, Button* none, qsizetype from);
    QWidget* knownHostsCard();
    void setBusy(bool busy);
    void updateFooter();

    ModelContext& m_context;
    SSHImportService m_service;
    QWidget* m_candidates = nullptr;
    QWidget* m_spinner;
    Label* m_selection;
    Button* m_import = nullptr;
    bool m_busy = false;
    bool m_showsSkipped = false;
};

} // namespace qm
