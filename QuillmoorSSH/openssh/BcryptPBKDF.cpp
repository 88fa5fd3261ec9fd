#include "QuillmoorSSH/openssh/BcryptPBKDF.h"

#include "QuillmoorPlatform/base/Error.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <botan/ffi.h>
#include <dlfcn.h>

namespace qm::BcryptPBKDF {
namespace {

using Function = decltype(&botan_pwdhash);

/// Throws when the library or its function is missing; the next call tries again.
Function loadFunction()
{
    // Never closed: the function stays in use until the end of the process.
    void* library = dlopen(QM_BOTAN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void* symbol = library ? dlsym(library, "botan_pwdhash") : nullptr;
    if (!symbol)
        throw Error(Tr::tr("Die Bibliothek für Schlüssel mit Passphrase fehlt: %1").arg(QString::fromUtf8(dlerror())));
    return reinterpret_cast<Function>(symbol);
}

Function function()
{
    static const Function loaded = loadFunction();
    return loaded;
}

} // namespace

void derive(Secret& key, const Secret& passphrase, QByteArrayView salt, quint32 rounds)
{
    const int status =
        function()("Bcrypt-PBKDF", rounds, 0, 0, reinterpret_cast<uint8_t*>(key.data()), key.size(), passphrase.data(),
                   passphrase.size(), reinterpret_cast<const uint8_t*>(salt.data()), salt.size());
    if (status != BOTAN_FFI_SUCCESS)
        throw Error(Tr::tr("Die Schlüsselableitung mit bcrypt_pbkdf ist fehlgeschlagen (%1).").arg(status));
}

} // namespace qm::BcryptPBKDF
