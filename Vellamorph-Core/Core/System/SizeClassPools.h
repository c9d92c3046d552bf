#pragma once
// Block pools by size class for objects made by the thousand and freed together (properties,
// nodes): a request of up to Classes * Granule bytes takes a block of the next multiple of
// Granule; larger ones go to the heap. The pools are made on first use and never destroyed,
// so objects released while static objects are torn down still find theirs; their empty
// slabs go back to the slab source at exit. Any thread may allocate and free.
#include "Vellamorph-Core/Core/System/BlockPool.h"

#include <cstddef>
#include <new>

namespace Vellamorph::Core {

template <size_t Granule, size_t Classes>
class SizeClassPools {
public:
    static constexpr size_t kGranule = Granule;
    static constexpr size_t kLargestPooled = Classes * Granule;

    // Never null; throws std::bad_alloc as operator new does.
    static void* Allocate(size_t size)
    {
        if (!Pooled(size))
            return ::operator new(size);
        return Class((size - 1) / Granule).Allocate();
    }

    // size: the size given to Allocate.
    static void Free(void* block, size_t size)
    {
        if (!block)
            return;
        if (!Pooled(size)) {
            ::operator delete(block);
            return;
        }
        Class((size - 1) / Granule).Free(block);
    }

private:
    static bool Pooled(size_t size) { return kBlockPoolEnabled && size != 0 && size <= kLargestPooled; }

    static BlockPool& Class(size_t index)
    {
        struct Pools {
            alignas(BlockPool) unsigned char storage[Classes][sizeof(BlockPool)];
            BlockPool* pools[Classes];
        };
        static Pools* const classes = [] {
            static Pools made;
            for (size_t i = 0; i < Classes; ++i)
                made.pools[i] = ::new (made.storage[i]) BlockPool((i + 1) * Granule);
            static ExitRelease release;
            return &made;
        }();
        return *classes->pools[index];
    }

    // Constructed after the pools, so it runs before nothing it needs is gone.
    struct ExitRelease {
        ~ExitRelease()
        {
            for (size_t i = 0; i < Classes; ++i)
                Class(i).ReleaseEmptySlabs();
        }
    };
};

} // namespace Vellamorph::Core
