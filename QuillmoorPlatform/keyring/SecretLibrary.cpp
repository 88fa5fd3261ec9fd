#include "QuillmoorPlatform/keyring/SecretLibrary.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/keyring/Keyring.h"

#include <dlfcn.h>

namespace qm {
namespace {

KeyringError missing()
{
    return KeyringError(Tr::tr("Die Bibliothek für den Schlüsselbund fehlt: %1").arg(QString::fromUtf8(dlerror())));
}

SecretLibrary load()
{
    // Never closed: GIO keeps threads and types of its own until the end of the process.
    void* const library = dlopen(QM_SECRET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw missing();
    SecretLibrary functions{};
    const auto resolve = [&](auto& function, const char* name) {
        void* const symbol = dlsym(library, name);
        if (!symbol)
            throw missing();
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
#define QM_SECRET_RESOLVE(name) resolve(functions.name, #name);
    QM_SECRET_FUNCTIONS(QM_SECRET_RESOLVE)
#undef QM_SECRET_RESOLVE
    return functions;
}

} // namespace

const SecretLibrary& SecretLibrary::get()
{
    static const SecretLibrary functions = load();
    return functions;
}

} // namespace qm
