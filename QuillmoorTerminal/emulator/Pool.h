#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qm {

/// Gives equal values one small number. 0 stands for the default value, and is also the answer when the pool is full.
template <typename T, typename Hash = std::hash<T>>
class Pool {
public:
    explicit Pool(uint32_t capacity) : m_capacity(capacity) { intern(T()); }

    const T& operator[](uint32_t id) const { return m_values[id]; }
    /// One more than the highest number.
    size_t size() const { return m_values.size(); }

    uint32_t intern(const T& value)
    {
        const auto known = m_ids.find(value);
        return known != m_ids.end() ? known->second : add(value);
    }

    /// True once enough values have come to pay for a sweep.
    bool wantsSweep() const { return m_added > m_sweepAfter; }

    /// Frees every number that is not marked as used.
    void sweep(const std::vector<bool>& used)
    {
        std::erase_if(m_ids, [&](const auto& entry) {
            if (entry.second == 0 || used[entry.second])
                return false;
            m_values[entry.second] = T();
            m_free.push_back(entry.second);
            return true;
        });
        m_added = 0;
        m_sweepAfter = std::clamp<size_t>(m_ids.size(), m_capacity / 16, m_capacity / 4);
    }

private:
    uint32_t add(const T& value)
    {
        ++m_added;
        if (m_free.empty()) {
            if (m_values.size() == m_capacity)
                return 0;
            m_free.push_back(m_values.size());
            m_values.emplace_back();
        }
        const uint32_t id = m_free.back();
        m_free.pop_back();
        m_values[id] = value;
        m_ids.emplace(value, id);
        return id;
    }

    uint32_t m_capacity;
    std::vector<T> m_values;
    std::unordered_map<T, uint32_t, Hash> m_ids;
    std::vector<uint32_t> m_free;
    size_t m_added = 0;
    size_t m_sweepAfter = m_capacity / 16;
};

} // namespace qm
