#pragma once
// Bytes per texel by DXGI format number, as the memory figures count them: the wide float
// formats exactly, every other format (block-compressed ones included) as 4 bytes.
#include <cstdint>

namespace Vellamorph::D3D11 {

uint32_t GetBytesPerTexel(uint32_t format);

} // namespace Vellamorph::D3D11
