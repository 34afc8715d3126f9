// Vectors for an operation's scratch arrays over a whole model (a number
// per vertex, per surface or per corner). Their memory comes from
// scratch_block_new: a big array is made of huge pages, so filling it costs
// a page fault per 2 MiB, not one per 4 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "core/memory.h"

template <class T>
struct scratch_allocator {
    using value_type = T;

    scratch_allocator() = default;
    template <class U>
    scratch_allocator(const scratch_allocator<U> &) noexcept
    {
    }

    T *allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(scratch_block_new(n * sizeof(T), false));
    }
    void deallocate(T *p, size_t n) noexcept { scratch_block_free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const scratch_allocator<U> &) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const scratch_allocator<U> &) const noexcept
    {
        return false;
    }
};

template <class T>
using scratch_vector = std::vector<T, scratch_allocator<T>>;
