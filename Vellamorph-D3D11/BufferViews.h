#pragma once
// Raw (byte-address) views of a whole buffer: 32-bit typeless words from the first one on; and
// creating a plain buffer and its raw views with an assertion carrying the caller's message when
// the device refuses (the pointer asked for is then left null).
#include "Platform/GPU/GPUTypes.h"

namespace Vellamorph::Platform {
class Buffer;
class Device;
class ShaderResourceView;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

Platform::Result CreateRawBufferUAV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                                    Platform::UnorderedAccessView** view);
Platform::Result CreateRawBufferSRV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                                    Platform::ShaderResourceView** view);

// initialData, when given, fills the whole buffer.
bool CreateBufferWithData(Platform::Device* device, const Platform::BufferDesc& desc, const void* initialData,
                          Platform::Buffer** buffer, const char* failure);
// Raw views of the whole buffer of `words` 32-bit words.
bool CreateCheckedRawUAV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                         Platform::UnorderedAccessView** view, const char* failure);
bool CreateCheckedRawSRV(Platform::Device* device, Platform::Buffer* buffer, uint32_t words,
                         Platform::ShaderResourceView** view, const char* failure);

} // namespace Vellamorph::D3D11
