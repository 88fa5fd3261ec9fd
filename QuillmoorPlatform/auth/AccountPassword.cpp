/*
 * Checks the current account's password through one PAM transaction, in two steps: authentication
 * first, then the state of the account. `check` puts the password and the user name into a
 * Conversation, and PAM hands its address back to `converse` whenever a module asks something. The
 * password is borrowed, while each answer is a heap copy that passes to PAM. Refused and NotSetUp
 * come back as results; other failures are thrown as AccountCheckError.
 */
#include "QuillmoorPlatform/auth/AccountPassword.h"

#include "QuillmoorPlatform/Account.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QFile>

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace qm {
namespace {

struct Conversation {
    // Borrowed from the caller of `check`, so it must live until the transaction has ended.
    const Secret* password;
    QByteArray user;
};

/// PAM frees the answers itself, so they are copied into memory from malloc.
char* copyForPam(const char* text, std::size_t size)
{
    // The extra zeroed byte ends the string, so an empty text becomes "" and not null, which would
    // count as out of memory.
    auto* copy = static_cast<char*>(std::calloc(size + 1, 1));
    if (copy && size > 0)
        std::memcpy(copy, text, size);
    return copy;
}

void freeResponses(pam_response* responses, int count)
{
    for (int index = 0; index < count; ++index) {
        if (char* answer = responses[index].resp) {
            // The answer may be the password. The compiler may drop a memset before free, but not
            // explicit_bzero.
            explicit_bzero(answer, std::strlen(answer));
            std::free(answer);
        }
    }
    std::free(responses);
}

/// Answers a hidden prompt with the password and a visible one with the user name; messages need no answer.
int converse(int count, const pam_message** messages, pam_response** answers, void* data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    const auto& conversation = *static_cast<const Conversation*>(data);
    // Zeroed memory leaves unanswered entries null, so `freeResponses` can clear a half-filled
    // array.
    auto* responses = static_cast<pam_response*>(std::calloc(count, sizeof(pam_response)));
    if (!responses)
        return PAM_BUF_ERR;
    for (int index = 0; index < count; ++index) {
        char*& answer = responses[index].resp;
        switch (messages[index]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answer = copyForPam(conversation.password->data(), conversation.password->size());
            break;
        case PAM_PROMPT_ECHO_ON: answer = copyForPam(conversation.user.constData(), conversation.user.size()); break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO: continue;
        default: freeResponses(responses, count); return PAM_CONV_ERR;
        }
        if (!answer) {
            freeResponses(responses, count);
            return PAM_BUF_ERR;
        }
    }
    *answers = responses;
    return PAM_SUCCESS;
}

/// Ends the transaction with the status of its last call, as PAM asks.
class Transaction {
public:
    Transaction(const AccountPassword::Options& options, const QByteArray& user, Conversation& conversation)
        : m_conv{converse, &conversation}
    {
        const QByteArray service = QFile::encodeName(options.service);
        const QByteArray folder = QFile::encodeName(options.configFolder);
        m_status = pam_start_confdir(service.constData(), user.constData(), &m_conv,
                                     folder.isEmpty() ? nullptr : folder.constData(), &m_handle);
        // Without a started transaction the destructor has nothing to end.
        if (m_status != PAM_SUCCESS)
            m_handle = nullptr;
    }
    ~Transaction()
    {
        if (m_handle)
            pam_end(m_handle, m_status);
    }
    // A copy would end the same handle twice.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    int started() const { return m_status; }
    // The flag refuses an account with an empty password.
    int authenticate() { return m_status = pam_authenticate(m_handle, PAM_DISALLOW_NULL_AUTHTOK); }
    int checkAccount() { return m_status = pam_acct_mgmt(m_handle, PAM_DISALLOW_NULL_AUTHTOK); }

private:
    pam_conv m_conv;
    pam_handle_t* m_handle = nullptr;
    int m_status = PAM_SUCCESS;
};

[[noreturn]] void fail(const QString& text)
{
    throw AccountCheckError(text);
}

} // namespace

AccountPassword::Result AccountPassword::check(const Secret& password, const Options& options)
{
    const std::optional<Account> account = Account::current();
    if (!account || account->name.isEmpty())
        return Result::NotSetUp;
    Conversation conversation{&password, QFile::encodeName(account->name)};
    // Declared after `conversation`, so it ends first: PAM may use the pointer until pam_end.
    Transaction transaction(options, conversation.user, conversation);
    if (transaction.started() != PAM_SUCCESS)
        fail(Tr::tr("Die Anmeldung des Systems lässt sich nicht starten."));

    // `fail` never returns, so only PAM_SUCCESS goes on to the account check.
    switch (transaction.authenticate()) {
    case PAM_SUCCESS: break;
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES: return Result::Refused;
    case PAM_USER_UNKNOWN:
    case PAM_AUTHINFO_UNAVAIL:
    case PAM_CRED_INSUFFICIENT: return Result::NotSetUp;
    default: fail(Tr::tr("Das System konnte das Passwort nicht prüfen."));
    }
    switch (transaction.checkAccount()) {
    case PAM_SUCCESS: return Result::Accepted;
    // The password was right, but an expired one is an error with its own text, not Refused.
    case PAM_NEW_AUTHTOK_REQD:
        fail(Tr::tr("Das Passwort deines Kontos ist abgelaufen. Ändere es, dann lässt sich Quillmoor entsperren."));
    default: fail(Tr::tr("Dein Konto lässt gerade keine Anmeldung zu."));
    }
}

} // namespace qm
