#include "Vellamorph-D3D11/BufferLocking.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/ContextAccess.h"

namespace Vellamorph::D3D11 {

void* LockBufferForWrite(Platform::Buffer* buffer, Platform::Usage usage, const char* className, const char* noun,
                         const char* missingCondition)
{
    if (!buffer) {
        VM_ASSERT_FAILED(missingCondition) << className << ".Lock: invalid " << noun;
        return nullptr;
    }
    Platform::ImmediateContext* context = GetGPUContextFor(className, "Lock");
    if (!context)
        return nullptr;
    Platform::MappedSubresource mapped;
    if (Platform::Succeeded(context->Map(buffer, 0, WriteMapType(usage), 0, &mapped)))
        return mapped.data;
    VM_ASSERT_FAILED("false") << className << ".Lock: unable to lock " << noun;
    return nullptr;
}

void UnlockBuffer(Platform::Buffer* buffer, const char* className, const char* noun)
{
    if (!buffer) {
        VM_ASSERT_FAILED("false") << className << ".Unlock: invalid " << noun;
        return;
    }
    if (Platform::ImmediateContext* context = GetGPUContextFor(className, "Unlock"))
        context->Unmap(buffer, 0);
}

} // namespace Vellamorph::D3D11
