#pragma once
// Bytes per texel by DXGI format number, as the memory figures count them: the wide float
// formats exactly, every other format (block-compressed ones included) as 4 bytes.
#include <cstdint>

namespace Vellamorph::D3D11 {

uint32_t GetBytesPerTexel(uint32_t format);

} // namespace Vellamorph::D3D11

namespace Vellamorph::D3D11 {

// The levels a description makes: its mip count, or the full chain down to 1x1x1 for 0.
uint32_t GetMipLevelCount(uint32_t mips, uint32_t width, uint32_t height, uint32_t depth);

} // namespace Vellamorph::D3D11
