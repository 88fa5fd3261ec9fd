#include "QuillmoorSSH/keys/PrivateKeyMaterial.h"

#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QScopeGuard>

namespace qm {

Json PrivateKeyMaterial::toJson() const
{
    Json value;
    value["kind"] = rawValue(kind);
    value["openSSH"] = openSSH;
    json::setOptional(value, "passphrase", passphrase);
    return value;
}

PrivateKeyMaterial PrivateKeyMaterial::fromJson(const Json& value)
{
    const std::optional<SSHKeyKind> kind = parseSSHKeyKind(json::field<QString>(value, "kind"));
    if (!kind)
        throw JsonError(Tr::tr("unbekannter Key-Typ"));
    return {*kind, json::field<Secret>(value, "openSSH"), json::optionalField<Secret>(value, "passphrase")};
}

Secret PrivateKeyMaterial::encode() const
{
    return json::dumpSecret(toJson());
}

PrivateKeyMaterial PrivateKeyMaterial::decode(QByteArrayView text)
{
    Json value = json::parse(text);
    const QScopeGuard wipe([&] { json::wipe(value); });
    return fromJson(value);
}

} // namespace qm
