#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

/// Gives equal values one small number. 0 stands for the default value, and is also the answer when the pool is full.
///
/// The numbers are found through a table of open addressing that holds each number with bits of its value's hash.
/// A search compares values only where those bits agree, and a sweep builds the table anew from the table alone,
/// with no node to free for each value that goes: the pool of styles may hold a million, and sweeps run in between
/// two reads of output.
template <typename T, typename Hash = std::hash<T>>
class Pool {
public:
    explicit Pool(uint32_t capacity) : m_capacity(capacity), m_values(1), m_slots(16) {}

    const T& operator[](uint32_t id) const { return m_values[id]; }
    /// One more than the highest number.
    size_t size() const { return m_values.size(); }
    uint32_t capacity() const { return m_capacity; }
    /// How many numbers stand for a value, 0 among them.
    size_t count() const { return m_values.size() - m_free.size(); }

    uint32_t intern(const T& value)
    {
        if (value == T())
            return 0;
        const uint32_t tag = tagOf(value);
        size_t index = indexOf(tag);
        for (; m_slots[index].id; index = next(index)) {
            if (const Slot slot = m_slots[index]; slot.tag == tag && m_values[slot.id] == value)
                return slot.id;
        }
        const uint32_t id = take(value);
        if (id)
            place({tag, id}, index);
        return id;
    }

    /// Whether the table has grown past what the processor's nearer caches hold, so that a search mostly waits for
    /// memory.
    bool isLarge() const { return m_slots.size() > (1 << 16); }

    /// A number given out before it is known whether the value has one already.
    struct Draft {
        uint32_t id = 0;
        uint32_t tag = 0;
    };

    /// A new number for a value that is not the default one; intern() does not find it until it is settled. Its id is
    /// 0 when the pool is full. The search waits for settle(), by when the value's place in the table has come from
    /// memory: with a million values that place is rarely in a cache.
    Draft draft(const T& value)
    {
        const uint32_t tag = tagOf(value);
        __builtin_prefetch(&m_slots[indexOf(tag)]);
        return {take(value), tag};
    }

    /// Makes the draft's value found and gives its number; or, when an equal value has a number already, frees the
    /// draft's number and gives that one. Whoever wrote the draft's number anywhere replaces it with the answer.
    uint32_t settle(Draft draft)
    {
        size_t index = indexOf(draft.tag);
        for (; m_slots[index].id; index = next(index)) {
            if (const Slot slot = m_slots[index]; slot.tag == draft.tag && m_values[slot.id] == m_values[draft.id]) {
                m_values[draft.id] = T();
                m_free.push_back(draft.id);
                --m_added;
                return slot.id;
            }
        }
        place({draft.tag, draft.id}, index);
        return draft.id;
    }

    /// True once enough values have come to pay for a sweep.
    bool wantsSweep() const { return m_added > m_sweepAfter; }
    /// The pool has turned values away, and enough have come since the last sweep for another to be worth its time.
    bool isStarved() const { return m_refused && m_added >= m_capacity / 16; }

    /// Frees every number that is not marked as used.
    void sweep(const std::vector<bool>& used)
    {
        // Highest first, so that new values are written one after the other from the lowest free number on.
        for (uint32_t id = uint32_t(m_values.size()) - 1; id > 0; --id) {
            if (!used[id] && !(m_values[id] == T())) {
                m_values[id] = T();
                m_free.push_back(id);
            }
        }
        dropUnused(used);
        m_added = 0;
        m_refused = false;
        m_sweepAfter = std::clamp<size_t>(count(), m_capacity / 16, m_capacity / 4);
    }

private:
    struct Slot {
        /// The high bits of the mixed hash; the first of them choose the slot.
        uint32_t tag = 0;
        /// 0 for an empty slot.
        uint32_t id = 0;
    };
    using Slots = std::vector<Slot>;

    static uint32_t tagOf(const T& value)
    {
        constexpr uint64_t golden = 0x9E3779B97F4A7C15;
        return uint32_t((uint64_t(Hash()(value)) * golden) >> 32);
    }
    size_t indexOf(uint32_t tag) const { return tag >> (32 - std::countr_zero(m_slots.size())); }

    size_t next(size_t index) const { return (index + 1) & (m_slots.size() - 1); }

    /// A free number, now holding the value; 0 when there is none.
    uint32_t take(const T& value)
    {
        ++m_added;
        if (m_free.empty()) {
            if (m_values.size() == m_capacity) {
                m_refused = true;
                return 0;
            }
            m_free.push_back(uint32_t(m_values.size()));
            m_values.emplace_back();
        }
        const uint32_t id = m_free.back();
        m_free.pop_back();
        m_values[id] = value;
        return id;
    }

    /// Puts the slot into the empty place that a search ended at.
    void place(Slot slot, size_t index)
    {
        m_slots[index] = slot;
        // At most half full, so that a search meets an empty slot soon.
        if (2 * count() > m_slots.size()) {
            const Slots all = std::exchange(m_slots, {});
            reindex(2 * all.size(), all);
        }
    }

    /// Takes the unused numbers out of the table in place, with the kept ones put in again in the order they lie. A
    /// kept one never has to go past its old place, which is empty by then, so the table needs no copy.
    void dropUnused(const std::vector<bool>& used)
    {
        const size_t mask = m_slots.size() - 1;
        // From an empty slot on, so that no run of full ones is cut at the end of the table.
        size_t start = 0;
        while (m_slots[start].id)
            ++start;
        for (size_t position = start + 1; position <= start + mask + 1; ++position) {
            const Slot kept = std::exchange(m_slots[position & mask], {});
            if (!kept.id || !used[kept.id])
                continue;
            size_t to = indexOf(kept.tag);
            while (m_slots[to].id)
                to = next(to);
            m_slots[to] = kept;
        }
    }

    void reindex(size_t length, const Slots& from)
    {
        m_slots.assign(length, {});
        for (const Slot slot : from) {
            if (!slot.id)
                continue;
            size_t index = indexOf(slot.tag);
            while (m_slots[index].id)
                index = (index + 1) & (length - 1);
            m_slots[index] = slot;
        }
    }

    uint32_t m_capacity;
    /// Freed numbers hold the default value.
    std::vector<T> m_values;
    std::vector<uint32_t> m_free;
    /// A power of two long.
    Slots m_slots;
    size_t m_added = 0;
    size_t m_sweepAfter = m_capacity / 16;
    bool m_refused = false;
};

} // namespace qm
