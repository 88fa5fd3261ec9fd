#pragma once

// GIO has a struct member of that name.
#undef signals
#include <libsecret/secret.h>

#define QM_SECRET_FUNCTIONS(X)                                                                                         \
    X(g_dbus_error_strip_remote_error)                                                                                 \
    X(g_object_unref)                                                                                                  \
    X(secret_collection_for_alias_sync)                                                                                \
    X(secret_collection_get_locked)                                                                                    \
    X(secret_error_get_quark)                                                                                          \
    X(secret_item_delete_sync)                                                                                         \
    X(secret_item_get_attributes)                                                                                      \
    X(secret_item_get_label)                                                                                           \
    X(secret_item_get_locked)                                                                                          \
    X(secret_item_get_secret)                                                                                          \
    X(secret_item_load_secret_sync)                                                                                    \
    X(secret_item_set_label_sync)                                                                                      \
    X(secret_item_set_secret_sync)                                                                                     \
    X(secret_service_disconnect)                                                                                       \
    X(secret_service_get_sync)                                                                                         \
    X(secret_service_search_sync)                                                                                      \
    X(secret_service_store_sync)                                                                                       \
    X(secret_service_unlock_sync)                                                                                      \
    X(secret_value_get)                                                                                                \
    X(secret_value_new)                                                                                                \
    X(secret_value_unref)

namespace qm {

/// The functions of libsecret and of the GIO and GObject libraries below it, which the keyring calls under the same
/// names. They are loaded on the first use of the keyring, since an idle window needs none of them.
struct SecretLibrary {
#define QM_SECRET_POINTER(name) decltype(&::name) name; // NOLINT(bugprone-macro-parentheses): a declaration
    QM_SECRET_FUNCTIONS(QM_SECRET_POINTER)
#undef QM_SECRET_POINTER

    /// Throws a KeyringError when the library cannot be loaded; the next call tries again.
    static const SecretLibrary& get();
};

} // namespace qm
