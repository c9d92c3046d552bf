#include "Vellamorph-D3D11/BufferViews.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::D3D11 {

namespace {
constexpr uint32_t kFormatR32Typeless = 39;

// Keeps the object only when the call succeeded and gave one.
template <typename T>
bool Checked(Platform::Result result, T** object, const char* failure)
{
    if (Platform::Failed(result) || !*object) {
        *object = nullptr;
        VM_ASSERT_FAILED("false") << failure;
        return false;
    }
    return true;
}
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

bool CreateBufferWithData(Platform::Device* device, const Platform::BufferDesc& desc, const void* initialData,
                          Platform::Buffer** buffer, const char* failure)
{
    const Platform::SubresourceData initial{initialData, 0, 0};
    return Checked(device->CreateBuffer(desc, initialData ? &initial : nullptr, buffer), buffer, failure);
}

bool CreateCheckedRawUAV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                         Platform::UnorderedAccessView** view, const char* failure)
{
    return Checked(CreateRawBufferUAV(device, buffer, words, view), view, failure);
}

bool CreateCheckedRawSRV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                         Platform::ShaderResourceView** view, const char* failure)
{
    return Checked(CreateRawBufferSRV(device, buffer, words, view), view, failure);
}

} // namespace Vellamorph::D3D11
