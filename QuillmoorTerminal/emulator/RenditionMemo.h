#pragma once

#include "QuillmoorTerminal/emulator/Parser.h"
#include "QuillmoorTerminal/emulator/Style.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace qm {

/// Remembers what recent renditions made of the pen: the new pen and the number of its style in the CellTables, for
/// the number of the old one. Coloured output repeats a few hundred of them all the time, and each would otherwise
/// walk its parameters and look the style up again. The memo holds only while the numbers do.
class RenditionMemo {
public:
    struct Result {
        Style pen;
        uint32_t styleId = 0;
    };

    /// Null when the rendition has not come on this pen lately, or is too long to be remembered.
    const Result* find(uint32_t penId, const ControlSequence& sequence) const
    {
        if (sequence.count > longest)
            return nullptr;
        const Key key = keyOf(penId, sequence);
        const Entry& entry = m_entries[slotOf(key)];
        return entry.key == key ? &entry.result : nullptr;
    }
    void remember(uint32_t penId, const ControlSequence& sequence, const Result& result)
    {
        if (sequence.count <= longest)
            m_entries[slotOf(keyOf(penId, sequence))] = {keyOf(penId, sequence), result};
    }
    /// For when the numbers of the styles are given anew.
    void clear() { m_entries.fill({}); }

private:
    static constexpr int longest = 4;
    static constexpr int slotBits = 10;

    struct Key {
        /// The pen's number, the count and the colons; 0 for an empty slot, as a count is at least 1.
        uint64_t head = 0;
        uint64_t values = 0;

        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        Result result;
    };

    static Key keyOf(uint32_t penId, const ControlSequence& sequence)
    {
        static_assert(sizeof(sequence.values[0]) * longest == sizeof(uint64_t));
        uint64_t values = 0;
        std::memcpy(&values, sequence.values.data(), sizeof(values));
        // The parser leaves older values behind the count.
        const int bits = 16 * sequence.count;
        values &= bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
        return {uint64_t(penId) << 32 | uint64_t(sequence.colons) << 8 | uint64_t(sequence.count), values};
    }
    static size_t slotOf(const Key& key)
    {
        constexpr uint64_t golden = 0x9E3779B97F4A7C15;
        return ((key.head ^ key.values * golden) * golden) >> (64 - slotBits);
    }

    std::array<Entry, 1 << slotBits> m_entries{};
};

} // namespace qm
