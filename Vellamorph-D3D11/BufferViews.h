#pragma once
// Raw (byte-address) views of a whole buffer: 32-bit typeless words from the first one on.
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

} // namespace Vellamorph::D3D11
