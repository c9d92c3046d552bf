#include "Vellamorph-D3D11/BufferViews.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"

namespace Vellamorph::D3D11 {

namespace {
constexpr uint32_t kFormatR32Typeless = 39;
} // namespace

Platform::Result CreateRawBufferUAV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                                    Platform::UnorderedAccessView** view)
{
    Platform::UnorderedAccessViewDesc desc;
    desc.format = kFormatR32Typeless;
    desc.dimension = Platform::ViewDimension::Buffer;
    desc.firstElement = 0;
    desc.numElements = words;
    desc.flags = Platform::BufferViewFlag::Raw;
    return device->CreateUnorderedAccessView(buffer, &desc, view);
}

Platform::Result CreateRawBufferSRV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                                    Platform::ShaderResourceView** view)
{
    Platform::ShaderResourceViewDesc desc;
    desc.format = kFormatR32Typeless;
    desc.dimension = Platform::ViewDimension::BufferEx;
    desc.firstElement = 0;
    desc.numElements = words;
    desc.flags = Platform::BufferViewFlag::Raw;
    return device->CreateShaderResourceView(buffer, &desc, view);
}

} // namespace Vellamorph::D3D11
