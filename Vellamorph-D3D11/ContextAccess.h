#pragma once
// Reaching the device context from a resource's methods, and mapping a resource for the CPU.
#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {
class ImmediateContext;
class Resource;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

// Warns "<className>::<method> failed: the D3D11 DeviceContext is not available yet."
void WarnContextUnavailable(const char* className, const char* method);
// The device's context, or null after that warning.
Platform::ImmediateContext* GetGPUContextFor(const char* className, const char* method);
// Dynamic resources are rewritten whole (discard); the others are written in place.
Platform::MapType WriteMapType(Platform::Usage usage);
// Maps a subresource; true only with memory to reach. A mapping that gives none is undone.
bool MapWithData(Platform::ImmediateContext* context, Platform::Resource* resource, uint32_t subresource,
                 Platform::MapType type, uint32_t flags, Platform::MappedSubresource* mapped);

} // namespace Vellamorph::D3D11
