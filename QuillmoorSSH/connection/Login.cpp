#include "QuillmoorSSH/connection/Login.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/ConnectOptions.h"
#include "QuillmoorSSH/connection/DeviceKeyAgent.h"
#include "QuillmoorSSH/connection/Transport.h"

namespace qm {

namespace {

/// Not loginRefused: the password was never tried, and a stored one must not be thrown away.
ConnectFailure passwordsNotTaken()
{
    return ConnectFailure::other(Tr::tr("Der Server erlaubt keine Anmeldung mit Passwort."));
}

/// Each kind of credential gives one of libssh's SSH_AUTH_ answers.
struct Login {
    Transport& transport;
    const ConnectDeadline& deadline;

    int operator()(const Secret& password) const
    {
        // The server names its methods when it refuses to let us in without any.
        const int answer = attempt([&] { return ssh_userauth_none(transport.session(), nullptr); });
        if (answer == SSH_AUTH_SUCCESS || answer == SSH_AUTH_ERROR)
            return answer;

        const Secret text = password.terminated();
        const int methods = ssh_userauth_list(transport.session(), nullptr);
        if (methods & SSH_AUTH_METHOD_PASSWORD)
            return attempt([&] { return ssh_userauth_password(transport.session(), nullptr, text.data()); });
        if (methods & SSH_AUTH_METHOD_INTERACTIVE)
            return answerPrompt(text.data());
        throw passwordsNotTaken();
    }

    /// Keyboard-interactive: the password answers a first question that stands alone and is hidden, and no other.
    int answerPrompt(const char* password) const
    {
        const ssh_session session = transport.session();
        bool answered = false;
        while (true) {
            const int answer = attempt([&] { return ssh_userauth_kbdint(session, nullptr, nullptr); });
            if (answer == SSH_AUTH_DENIED && !answered)
                throw passwordsNotTaken();
            if (answer != SSH_AUTH_INFO)
                return answer;
            const int prompts = ssh_userauth_kbdint_getnprompts(session);
            if (prompts == 0)
                continue;

            char echoed = true;
            ssh_userauth_kbdint_getprompt(session, 0, &echoed);
            if (prompts > 1 || echoed || std::exchange(answered, true))
                return SSH_AUTH_PARTIAL;
            if (ssh_userauth_kbdint_setanswer(session, 0, password) < 0)
                return SSH_AUTH_ERROR;
        }
    }

    int operator()(const PrivateKeyMaterial& material) const
    {
        ssh_key imported = nullptr;
        if (ssh_pki_import_privkey_base64(material.openSSH.terminated().data(), nullptr, nullptr, nullptr, &imported))
            throw ConnectFailure::other(Tr::tr("Der Key lässt sich nicht verwenden."));
        const std::unique_ptr<ssh_key_struct, decltype(&ssh_key_free)> key(imported, ssh_key_free);

        const auto offerKey = [&] { return ssh_userauth_publickey(transport.session(), nullptr, key.get()); };
        const int answer = attempt(offerKey);
        if (answer != SSH_AUTH_DENIED || material.kind != SSHKeyKind::rsa || !transport.isLegacy())
            return answer;
        // Servers announce SHA-2 signatures even when they are set up to take SHA-1 only.
        transport.setOption(SSH_OPTIONS_PUBLICKEY_ACCEPTED_TYPES, "ssh-rsa");
        return attempt(offerKey);
    }

    int operator()(const DeviceKey& key) const
    {
        DeviceKeyAgent agent(key, deadline);
        if (ssh_set_agent_socket(transport.session(), agent.takeClientSocket().release()) != SSH_OK)
            return SSH_AUTH_ERROR;
        const int answer = attempt([&] { return ssh_userauth_agent(transport.session(), nullptr); });
        agent.finish();
        return answer;
    }

    int attempt(const std::function<int()>& call) const { return transport.complete(call, SSH_AUTH_AGAIN, deadline); }
};

} // namespace

void logIn(Transport& transport, const SSHAuth& auth, const ConnectDeadline& deadline)
{
    const int answer = std::visit(Login{transport, deadline}, auth.credential);
    if (answer == SSH_AUTH_SUCCESS)
        return;
    const ConnectFailure failure = transport.failure();
    if (answer == SSH_AUTH_ERROR || failure.kind() == ConnectFailure::Kind::noCommonAlgorithms)
        throw failure;
    // Not loginRefused: the credential may be right, and a stored password must not be thrown away.
    if (answer == SSH_AUTH_PARTIAL)
        throw ConnectFailure::other(Tr::tr("Der Server verlangt einen weiteren Anmeldeschritt."));
    throw ConnectFailure::loginRefused();
}

} // namespace qm
