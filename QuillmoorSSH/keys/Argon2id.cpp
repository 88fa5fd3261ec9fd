#include "QuillmoorSSH/keys/Argon2id.h"

#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <argon2.h>

namespace qm {

KDFError KDFError::argon2(int code)
{
    return {Kind::argon2, Tr::tr("Argon2 fehlgeschlagen: %1").arg(QString::fromUtf8(argon2_error_message(code)))};
}

KDFError KDFError::invalidParameters()
{
    return {Kind::invalidParameters, Tr::tr("Ungültige Parameter für die Schlüsselableitung.")};
}

namespace Argon2id {

bool Parameters::areAcceptable() const
{
    return parallelism >= 1 && parallelism <= 16 && iterations >= 1 && iterations <= 16 &&
           memoryKiB >= 8 * parallelism && memoryKiB <= 1'048'576;
}

Json Parameters::toJson() const
{
    return {{"memoryKiB", memoryKiB}, {"iterations", iterations}, {"parallelism", parallelism}};
}

Parameters Parameters::fromJson(const Json& value)
{
    return {json::field<quint32>(value, "memoryKiB"), json::field<quint32>(value, "iterations"),
            json::field<quint32>(value, "parallelism")};
}

Secret deriveKey(Secret password, QByteArray salt, const Parameters& parameters)
{
    if (!parameters.areAcceptable() || salt.size() < 8)
        throw KDFError::invalidParameters();

    Secret key = Secret::zeros(32);
    argon2_context context{
        .out = reinterpret_cast<uint8_t*>(key.data()),
        .outlen = static_cast<uint32_t>(key.size()),
        .pwd = reinterpret_cast<uint8_t*>(password.data()),
        .pwdlen = static_cast<uint32_t>(password.size()),
        .salt = reinterpret_cast<uint8_t*>(salt.data()),
        .saltlen = static_cast<uint32_t>(salt.size()),
        .t_cost = parameters.iterations,
        .m_cost = parameters.memoryKiB,
        .lanes = parameters.parallelism,
        .threads = parameters.parallelism,
        .version = ARGON2_VERSION_13,
        .flags = ARGON2_FLAG_CLEAR_PASSWORD | ARGON2_FLAG_CLEAR_SECRET,
    };
    if (const int code = argon2id_ctx(&context); code != ARGON2_OK)
        throw KDFError::argon2(code);
    return key;
}

} // namespace Argon2id

} // namespace qm
