#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace qm {

/// Allocates as std::allocator does, but asks for blocks of several megabytes to be backed by large pages. The tables
/// of styles are read at random places; with small pages most such reads would also miss the processor's cache of
/// page addresses.
template <typename T>
struct LargePageAllocator {
    using value_type = T;

    static constexpr size_t pageSize = 2 << 20;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        if (count * sizeof(T) < 2 * pageSize)
            return std::allocator<T>().allocate(count);
        const size_t bytes = (count * sizeof(T) + pageSize - 1) / pageSize * pageSize;
        void* memory = std::aligned_alloc(pageSize, bytes);
        if (!memory)
            throw std::bad_alloc();
        // Only a hint: without large pages the block works as any other.
        madvise(memory, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t count)
    {
        if (count * sizeof(T) < 2 * pageSize)
            std::allocator<T>().deallocate(memory, count);
        else
            std::free(memory);
    }

    bool operator==(const LargePageAllocator&) const = default;
};

} // namespace qm
