#pragma once

#include <tss2/tss2_esys.h>
#include <tss2/tss2_mu.h>
#include <tss2/tss2_rc.h>
#include <tss2/tss2_tctildr.h>

// Each function with the library of the TPM software stack that has it.
#define QM_TPM_FUNCTIONS(X)                                                                                            \
    X(esys, Esys_Create)                                                                                               \
    X(esys, Esys_CreatePrimary)                                                                                        \
    X(esys, Esys_Finalize)                                                                                             \
    X(esys, Esys_FlushContext)                                                                                         \
    X(esys, Esys_Free)                                                                                                 \
    X(esys, Esys_Initialize)                                                                                           \
    X(esys, Esys_Load)                                                                                                 \
    X(esys, Esys_Sign)                                                                                                 \
    X(mu, Tss2_MU_TPM2B_PRIVATE_Marshal)                                                                               \
    X(mu, Tss2_MU_TPM2B_PRIVATE_Unmarshal)                                                                             \
    X(mu, Tss2_MU_TPM2B_PUBLIC_Marshal)                                                                                \
    X(mu, Tss2_MU_TPM2B_PUBLIC_Unmarshal)                                                                              \
    X(rc, Tss2_RC_Decode)                                                                                              \
    X(tctildr, Tss2_TctiLdr_Finalize)                                                                                  \
    X(tctildr, Tss2_TctiLdr_Initialize)

namespace qm {

/// The functions of the TPM software stack, which the TPM class calls under the same names. They are loaded on the
/// first use of the TPM, since an idle window needs none of them.
struct TpmLibrary {
#define QM_TPM_POINTER(library, name) decltype(&::name) name; // NOLINT(bugprone-macro-parentheses): a declaration
    QM_TPM_FUNCTIONS(QM_TPM_POINTER)
#undef QM_TPM_POINTER

    /// Throws a TpmError when a library cannot be loaded; the next call tries again.
    static const TpmLibrary& get();
};

} // namespace qm
