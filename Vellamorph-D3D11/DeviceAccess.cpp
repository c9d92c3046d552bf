#include "Vellamorph-D3D11/DeviceAccess.h"

#include "Platform/GPU/Device.h"
#include "Vellamorph-D3D11/RenderDevice.h"

namespace Vellamorph::D3D11 {

Platform::Device* GetGPUDevice()
{
    RenderDevice* device = RenderDevice::GetInstance();
    return device ? device->GetDevice() : nullptr;
}

Platform::ImmediateContext* GetGPUContext()
{
    RenderDevice* device = RenderDevice::GetInstance();
    return device ? device->GetContext() : nullptr;
}

bool IsGPUDeviceUsable()
{
    Platform::Device* device = GetGPUDevice();
    return device && device->GetDeviceRemovedReason() == Platform::Result::Ok;
}

void AddDeviceListener(Core::RenderDeviceListener* listener)
{
    if (RenderDevice* device = RenderDevice::GetInstance())
        device->AddListener(listener);
}

void RemoveDeviceListener(Core::RenderDeviceListener* listener)
{
    if (RenderDevice* device = RenderDevice::GetInstance())
        device->RemoveListener(listener);
}

} // namespace Vellamorph::D3D11
