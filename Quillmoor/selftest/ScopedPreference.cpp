/*
 * Reads the preference at construction and writes it back at destruction; m_key is initialised
 * first because the lookup needs it.
 */
#include "Quillmoor/selftest/ScopedPreference.h"

namespace qm::selftest {

ScopedPreference::ScopedPreference(QString key) : m_key(std::move(key)), m_value(Preferences::standard().value(m_key))
{
}

ScopedPreference::~ScopedPreference()
{
    Preferences::standard().set(m_key, m_value);
}

} // namespace qm::selftest
