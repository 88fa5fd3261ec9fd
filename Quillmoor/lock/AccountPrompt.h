#pragma once

#include "Quillmoor/ui/Sheet.h"
#include "QuillmoorPlatform/auth/AccountPassword.h"
#include "QuillmoorPlatform/base/Promise.h"

#include <optional>

namespace qm {

class PasswordField;
class Spinner;

/// Asks for the account's password over a window and checks it. A wrong password may be tried again; whatever else
/// happens ends the prompt with its outcome. The lock covers let it through.
class AccountPrompt : public Sheet {
    Q_OBJECT

public:
    struct Outcome {
        bool isSuccess = false;
        /// Why it failed; none when the user or the application cancelled.
        std::optional<QString> message;
    };

    AccountPrompt(QWidget* owner, const QString& reason, AccountPassword::Options pam);

    /// To be awaited once. A prompt that is closed in any way ends it.
    QCoro::Task<Outcome> outcome() const { return m_outcome.result(); }
    /// Ends the prompt as cancelled, as when the application goes into the background.
    void invalidate();

    void done(int result) override;

private:
    QCoro::Task<> check();
    void finish(Outcome outcome);

    AccountPassword::Options m_pam;
    Promise<Outcome> m_outcome;
    PasswordField* m_password;
    Spinner* m_spinner;
    bool m_checking = false;
};

} // namespace qm
