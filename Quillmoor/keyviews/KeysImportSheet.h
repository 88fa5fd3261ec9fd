#pragma once

#include "Quillmoor/ui/Sheet.h"

#include <QCoroTask>

class QPlainTextEdit;

namespace qm {

class ModelContext;
class PasswordField;
class TextField;

/// Takes a private key, pasted or from a file, proves that it opens and stores it.
class KeysImportSheet : public Sheet {
public:
    KeysImportSheet(ModelContext& context, QWidget* owner);

    /// Fills text and name from the file, or says why not.
    void readFile(const QString& path);

private:
    void chooseFile();
    void inspectText();
    void updateImportButton();
    void setBusy(bool busy);
    QCoro::Task<> importKey();

    ModelContext& m_context;
    QPlainTextEdit* m_text;
    Label* m_summary;
    Label* m_inspectError;
    PasswordField* m_passphrase;
    TextField* m_name;
    QWidget* m_spinner;
    Button* m_import = nullptr;
    bool m_busy = false;
};

} // namespace qm
