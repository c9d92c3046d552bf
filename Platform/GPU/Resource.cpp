#include "Platform/GPU/Resource.h"

#include "Platform/GPU/Device.h"

namespace Vellamorph::Platform {

Resource::Resource(Device* device, ResourceDimension dimension) : m_device(device), m_dimension(dimension)
{
    m_device->AddRef();
}

Resource::~Resource()
{
    Core::SafeRelease(m_device);
}

} // namespace Vellamorph::Platform
