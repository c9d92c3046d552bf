#pragma once
// How resource objects reach the render device's GPU device and immediate context, and join
// and leave its listener set. Each answers null or false while there is no render device.
#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {
class Device;
class ImmediateContext;
} // namespace Vellamorph::Platform

namespace Vellamorph::Core {
class RenderDeviceListener;
} // namespace Vellamorph::Core

namespace Vellamorph::D3D11 {

Platform::Device* GetGPUDevice();
Platform::ImmediateContext* GetGPUContext();
// The device exists and has not been removed.
bool IsGPUDeviceUsable();
void AddDeviceListener(Core::RenderDeviceListener* listener);
void RemoveDeviceListener(Core::RenderDeviceListener* listener);

} // namespace Vellamorph::D3D11
