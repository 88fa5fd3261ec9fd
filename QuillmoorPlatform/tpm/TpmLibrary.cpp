#include "QuillmoorPlatform/tpm/TpmLibrary.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/tpm/Tpm.h"

#include <dlfcn.h>

namespace qm {
namespace {

TpmError missing()
{
    return {TpmError::Kind::Failed, Tr::tr("TPM: Eine Bibliothek fehlt: %1").arg(QString::fromUtf8(dlerror()))};
}

void* open(const char* library)
{
    // Never closed: the loaded TCTI modules refer back to them until the end of the process.
    void* const handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw missing();
    return handle;
}

TpmLibrary load()
{
    void* const esys = open(QM_TSS_ESYS_LIBRARY);
    void* const mu = open(QM_TSS_MU_LIBRARY);
    void* const rc = open(QM_TSS_RC_LIBRARY);
    void* const tctildr = open(QM_TSS_TCTILDR_LIBRARY);
    TpmLibrary functions{};
    const auto resolve = [](void* library, auto& function, const char* name) {
        void* const symbol = dlsym(library, name);
        if (!symbol)
            throw missing();
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
#define QM_TPM_RESOLVE(library, name) resolve(library, functions.name, #name);
    QM_TPM_FUNCTIONS(QM_TPM_RESOLVE)
#undef QM_TPM_RESOLVE
    return functions;
}

} // namespace

const TpmLibrary& TpmLibrary::get()
{
    static const TpmLibrary functions = load();
    return functions;
}

} // namespace qm
