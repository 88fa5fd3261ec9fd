/*
 * Looks up accounts in the system's user database through the reentrant calls, which write into a
 * buffer owned by the caller.
 */
#include "QuillmoorPlatform/Account.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qm {
namespace {

// The key type is deduced from the function alone, and the argument then converts to it.
template <typename Key>
std::optional<Account> lookUp(int (*find)(Key, passwd*, char*, size_t, passwd**), std::type_identity_t<Key> key)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> storage(64 << 10);
    find(key, &entry, storage.data(), storage.size(), &found);
    // An unknown account and a failed lookup, such as an entry too large for the buffer, both end
    // here.
    if (!found)
        return std::nullopt;
    // The entry points into `storage`, so its strings are copied out before that goes.
    return Account{QFile::decodeName(entry.pw_name), QFile::decodeName(entry.pw_dir),
                   QFile::decodeName(entry.pw_shell)};
}

} // namespace

std::optional<Account> Account::current()
{
    return lookUp(getpwuid_r, getuid());
}

std::optional<Account> Account::named(const QString& name)
{
    return lookUp(getpwnam_r, QFile::encodeName(name).constData());
}

} // namespace qm
