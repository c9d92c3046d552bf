#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include "Vellamorph-Core/Core/System/SizeClassPools.h"

namespace Vellamorph::FXBase {

namespace {

using Pools = Core::SizeClassPools<PropertyPool::kGranule, PropertyPool::kLargestPooled / PropertyPool::kGranule>;

} // namespace

void* PropertyPool::Allocate(size_t size)
{
    return Pools::Allocate(size);
}

void PropertyPool::Free(void* block, size_t size)
{
    Pools::Free(block, size);
}

} // namespace Vellamorph::FXBase
