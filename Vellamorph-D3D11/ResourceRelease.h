#pragma once
// Releasing what a resource owns: lists of views and parts, and the last reference to a
// device object.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::D3D11 {

// Releases every entry (empty slots allowed) and empties the list.
template <class T>
void ReleaseAll(Core::Array<T*>& list)
{
    for (T*& item : list)
        Core::SafeRelease(item);
    list.Clear();
}

// Drops the owner's reference, which must be the last one: a count left over is logged as a
// leak with leakMessage.
template <class T>
void ReleaseLast(T*& object, const char* leakMessage)
{
    if (!object)
        return;
    const int32_t numRefs = object->Release();
    object = nullptr;
    if (numRefs != 0)
        VM_ASSERT_FAILED("numRefs == 0") << leakMessage;
}

} // namespace Vellamorph::D3D11
