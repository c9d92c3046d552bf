#pragma once
// Memory for properties and property groups. A project load makes them by the thousand and a
// document frees them together, so objects of up to kLargestPooled bytes take blocks from the
// block pool of their size class instead of one heap request each; larger objects go to the
// heap. Any thread may allocate and free.
#include "Vellamorph-Core/Core/System/SizeClassPools.h"

#include <cstddef>

namespace Vellamorph::FXBase {

class PropertyPool {
public:
    static constexpr size_t kGranule = 32;
    static constexpr size_t kLargestPooled = 16 * kGranule;

    // Never null; throws std::bad_alloc as operator new does. Inline: every property, group
    // and list of a node's declarations comes through here.
    static void* Allocate(size_t size) { return Pools::Allocate(size); }
    // size: the size given to Allocate.
    static void Free(void* block, size_t size) { Pools::Free(block, size); }

private:
    using Pools = Core::SizeClassPools<kGranule, kLargestPooled / kGranule>;
};

} // namespace Vellamorph::FXBase
