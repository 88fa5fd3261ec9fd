/*
 * Asks for the account password and checks it in the background, while the caller awaits an
 * Outcome. Every way to close the prompt resolves that promise: finish with a given outcome, done
 * with a cancelled one. Only a wrong password leaves it open for another try.
 */
#include "Quillmoor/lock/AccountPrompt.h"

#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/Account.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

AccountPrompt::AccountPrompt(QWidget* owner, const QString& reason, AccountPassword::Options pam)
    : Sheet(owner, reason, 400),
      m_pam(std::move(pam)),
      m_password(identify(new PasswordField(Tr::tr("Passwort")), "auth.password")),
      m_spinner(new Spinner)
{
    const QString account = Account::current().value_or(Account()).name;
    setSubtitle(Tr::tr("Gib das Passwort deines Kontos „%1“ ein.").arg(account));
    append(body(), m_password);
    footer()->insertWidget(0, m_spinner);
    m_spinner->hide();
    identify(addCancelButton(), "auth.cancel");
    identify(addDefaultButton(Tr::tr("OK"), [this] { check(); }), "auth.ok");
}

void AccountPrompt::invalidate()
{
    finish({});
}

// Closing by the user arrives here and counts as cancelled: no success and no message.
void AccountPrompt::done(int result)
{
    m_outcome.resolve(Outcome{});
    Sheet::done(result);
}

QCoro::Task<> AccountPrompt::check()
{
    // A second confirmation while a check is running is ignored.
    if (m_checking)
        co_return;
    m_checking = true;
    m_password->setEnabled(false);
    m_spinner->show();
    setError({});
    // The prompt may be destroyed during the check. The background work therefore uses copies
    // only, and self is tested before members are touched again.
    const QPointer<AccountPrompt> self(this);
    const AccountPassword::Options pam = m_pam;
    const Secret password = m_password->secret();
    auto checking = inBackground([pam, password] { return AccountPassword::check(password, pam); });
    Outcome failure;
    std::optional<AccountPassword::Result> result;
    try {
        result = co_await checking;
    } catch (const Error& error) {
        failure.message = error.description();
    }
    if (!self)
        co_return;
    m_checking = false;
    m_spinner->hide();
    m_password->setEnabled(true);
    // No result means that the check threw, and failure then carries the error's description.
    if (!result) {
        finish(failure);
    } else if (*result == AccountPassword::Result::Accepted) {
        finish({.isSuccess = true});
    } else if (*result == AccountPassword::Result::NotSetUp) {
        finish({.message = Tr::tr("Auf diesem Gerät ist kein Code eingerichtet. Richte ihn in den "
                                  "Systemeinstellungen ein, dann lässt sich Quillmoor entsperren.")});
    } else {
        m_password->clear();
        m_password->setFocus();
        setError(Tr::tr("Das Passwort ist falsch. Versuche es noch einmal."));
    }
}

void AccountPrompt::finish(Outcome outcome)
{
    m_outcome.resolve(std::move(outcome));
    // This calls the base class directly, as the own done would resolve the promise again with a
    // cancelled outcome. The dialog code is Rejected even on success; the Outcome alone tells the
    // result.
    Sheet::done(QDialog::Rejected);
}

} // namespace qm
