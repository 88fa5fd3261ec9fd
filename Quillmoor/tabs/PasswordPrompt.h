#pragma once

#include "Quillmoor/tabs/OverlayCard.h"
#include "QuillmoorPlatform/base/Secret.h"

#include <functional>
#include <optional>

class QCheckBox;

namespace qm {

class PasswordField;

/// Asks for a host's password. An empty one is never handed on.
class PasswordPrompt : public OverlayCard {
    Q_OBJECT

public:
    using Submit = std::function<void(Secret password, bool remember)>;

    PasswordPrompt(const std::optional<QString>& hint, std::function<void()> onCancel, Submit onSubmit);

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit();

    Submit m_onSubmit;
    PasswordField* m_field;
    QCheckBox* m_remember;
};

} // namespace qm
