#pragma once

#include <QString>

#include <array>
#include <optional>
#include <set>

namespace qm {

/// What an export can hold, in the order in which it is shown and written.
enum class VaultContent { hosts, privateKeys, knownHosts, settings, passwords };
inline constexpr std::array allVaultContents{VaultContent::hosts, VaultContent::privateKeys, VaultContent::knownHosts,
                                             VaultContent::settings, VaultContent::passwords};

using VaultContents = std::set<VaultContent>;

/// The text under which the kind is written.
QString rawValue(VaultContent content);
std::optional<VaultContent> parseVaultContent(const QString& raw);

QString title(VaultContent content);

/// Everything but the secrets.
VaultContents defaultVaultSelection();
VaultContents fullVaultSelection();

} // namespace qm
