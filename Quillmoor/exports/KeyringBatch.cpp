/*
 * Runs keyring operations one at a time and turns a thrown Error into its text. The first call
 * also tries to unlock the keyring.
 */
#include "Quillmoor/exports/KeyringBatch.h"

#include "Quillmoor/keys/KeyStore.h"

#include <utility>

namespace qm {
namespace {

std::optional<QString> attempt(const std::function<void()>& operation)
{
    try {
        operation();
        return std::nullopt;
    } catch (const Error& error) {
        return error.description();
    }
}

} // namespace

std::optional<QString> KeyringBatch::failureOf(const std::function<void()>& operation)
{
    // exchange returns the old value, so the unlocking happens once. Its refusal is kept and
    // answers all later calls without running them.
    if (!std::exchange(m_triedToUnlock, true))
        m_refusal = attempt(KeyStore::unlock);
    return m_refusal ? m_refusal : attempt(operation);
}

} // namespace qm
