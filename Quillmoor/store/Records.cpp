/*
 * Turns the enum values of records into the texts under which they are stored and back, and builds
 * hosts and known hosts. Parsing compares against rawValue() of one value after another, so both
 * directions rest on the same texts.
 */
#include "Quillmoor/store/Records.h"

#include "Quillmoor/run/ThisRun.h"

namespace qm {

namespace {

template <typename Enum, std::size_t count>
std::optional<Enum> withRawValue(const std::array<Enum, count>& all, const QString& raw)
{
    // The comparison is exact: "Password" with a capital matches none and gives nullopt.
    for (const Enum value : all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString rawValue(AuthMethod method)
{
    // The enumerator's number is the index, so secureEnclave, which is 2, gives the third text.
    // Another order would change the meaning of texts already stored.
    static const std::array<QString, allAuthMethods.size()> texts{"key", "password", "secureEnclave"};
    return texts.at(std::size_t(method));
}

QString rawValue(InheritableToggle toggle)
{
    static const std::array<QString, allInheritableToggles.size()> texts{"inherit", "on", "off"};
    return texts.at(std::size_t(toggle));
}

std::optional<AuthMethod> parseAuthMethod(const QString& raw)
{
    return withRawValue(allAuthMethods, raw);
}

std::optional<InheritableToggle> parseInheritableToggle(const QString& raw)
{
    return withRawValue(allInheritableToggles, raw);
}

Host::Host(QString name, QString address, qint64 port, QString user)
    : name(std::move(name)),
      address(std::move(address)),
      port(port),
      user(std::move(user))
{
}

AuthMethod Host::authMethod() const
{
    return parseAuthMethod(authMethodRaw).value_or(AuthMethod::key);
}

InheritableToggle Host::tmuxMode() const
{
    return parseInheritableToggle(tmuxModeRaw).value_or(InheritableToggle::inherit);
}

KnownHost::KnownHost(QString hostPattern, QString keyType, QString publicKey, QString fingerprint, QString source)
    : hostPattern(std::move(hostPattern)),
      keyType(std::move(keyType)),
      publicKey(std::move(publicKey)),
      fingerprint(std::move(fingerprint)),
      source(std::move(source)),
      deviceName(ThisRun::deviceName())
{
}

} // namespace qm
