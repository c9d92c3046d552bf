#include "Vellamorph-D3D11/ContextAccess.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

namespace Vellamorph::D3D11 {

void WarnContextUnavailable(const char* className, const char* method)
{
    VM_WARNING << className << "::" << method << " failed: the D3D11 DeviceContext is not available yet.";
}

Platform::ImmediateContext* GetGPUContextFor(const char* className, const char* method)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context)
        WarnContextUnavailable(className, method);
    return context;
}

Platform::MapType WriteMapType(Platform::Usage usage)
{
    return usage == Platform::Usage::Dynamic ? Platform::MapType::WriteDiscard : Platform::MapType::Write;
}

bool MapWithData(Platform::ImmediateContext* context, Platform::Resource* resource, uint32_t subresource,
                 Platform::MapType type, uint32_t flags, Platform::MappedSubresource* mapped)
{
    const Platform::Result r = context->Map(resource, subresource, type, flags, mapped);
    if (Platform::Succeeded(r) && mapped->data)
        return true;
    if (Platform::Succeeded(r))
        context->Unmap(resource, subresource);
    return false;
}

} // namespace Vellamorph::D3D11
