#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"

#include <new>

namespace Vellamorph::FXBase {

namespace {

constexpr size_t kNumClasses = PropertyPool::kLargestPooled / PropertyPool::kGranule;

// One block pool per size class, never destroyed: objects freed while static objects are torn
// down still find their pool.
Core::BlockPool& Class(size_t index)
{
    struct Pools {
        alignas(Core::BlockPool) unsigned char storage[kNumClasses][sizeof(Core::BlockPool)];
        Core::BlockPool* pools[kNumClasses];
    };
    static Pools* const classes = [] {
        static Pools made;
        for (size_t i = 0; i < kNumClasses; ++i)
            made.pools[i] = ::new (made.storage[i]) Core::BlockPool((i + 1) * PropertyPool::kGranule);
        return &made;
    }();
    return *classes->pools[index];
}

// The empty slabs go back to the heap at exit.
struct ExitRelease {
    ~ExitRelease()
    {
        for (size_t i = 0; i < kNumClasses; ++i)
            Class(i).ReleaseEmptySlabs();
    }
} g_exitRelease;

bool Pooled(size_t size)
{
    return Core::kBlockPoolEnabled && size != 0 && size <= PropertyPool::kLargestPooled;
}

} // namespace

void* PropertyPool::Allocate(size_t size)
{
    if (!Pooled(size))
        return ::operator new(size);
    return Class((size - 1) / kGranule).Allocate();
}

void PropertyPool::Free(void* block, size_t size)
{
    if (!block)
        return;
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    Class((size - 1) / kGranule).Free(block);
}

} // namespace Vellamorph::FXBase
