#pragma once
// The short lists of pointers a property group or manager keeps (its properties, its groups):
// std::vector storage drawn from the property pool, so a node's declarations cost no heap
// request for their lists. Iterates, indexes and grows as std::vector does.
#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include <cstddef>
#include <vector>

namespace Vellamorph::FXBase {

template <typename T>
struct PropertyPoolAllocator {
    using value_type = T;

    PropertyPoolAllocator() = default;
    template <typename U>
    PropertyPoolAllocator(const PropertyPoolAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(PropertyPool::Allocate(n * sizeof(T))); }
    void deallocate(T* block, size_t n) noexcept { PropertyPool::Free(block, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PropertyPoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using PooledList = std::vector<T*, PropertyPoolAllocator<T*>>;

} // namespace Vellamorph::FXBase
