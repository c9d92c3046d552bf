#pragma once
// Reaching the device context from a resource's methods, and the map type of a CPU write.
#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {
class ImmediateContext;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

// Warns "<className>::<method> failed: the D3D11 DeviceContext is not available yet."
void WarnContextUnavailable(const char* className, const char* method);
// The device's context, or null after that warning.
Platform::ImmediateContext* GetGPUContextFor(const char* className, const char* method);
// Dynamic resources are rewritten whole (discard); the others are written in place.
Platform::MapType WriteMapType(Platform::Usage usage);

} // namespace Vellamorph::D3D11
