#pragma once
// Mapping a whole buffer for a CPU write and unmapping it, as the plain buffers do. Logs name
// the caller: "<className>.Lock: invalid <noun>", "<className>.Lock: unable to lock <noun>".
#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {
class Buffer;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

// A dynamic buffer is discarded, any other written in place. missingCondition is the assertion
// text logged when there is no buffer.
void* LockBufferForWrite(Platform::Buffer* buffer, Platform::Usage usage, const char* className, const char* noun,
                         const char* missingCondition);
void UnlockBuffer(Platform::Buffer* buffer, const char* className, const char* noun);

} // namespace Vellamorph::D3D11
