#pragma once

#include "Quillmoor/ui/Sheet.h"

#include <QCoroTask>

namespace qm {

class ModelContext;
class TextField;

/// Makes an Ed25519 key under a name, stores it and then shows its public key line.
class KeysNewKeySheet : public Sheet {
public:
    KeysNewKeySheet(ModelContext& context, QWidget* owner);

private:
    QCoro::Task<> generate();
    void setBusy(bool busy);
    void showPublicKey(const QString& line);

    ModelContext& m_context;
    /// Both exist only while the form is shown.
    TextField* m_name;
    Button* m_generate;
};

} // namespace qm
