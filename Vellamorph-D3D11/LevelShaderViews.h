#pragma once
// The one-level shader views of a texture's mip chain, one slot per level.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/Array.h"

namespace Vellamorph::Platform {
class ShaderResourceView;
class Texture;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

// Fills views[level] with a view of that level alone (viewFormat 0: the texture's format).
// True without a view when the texture is not shader-readable; refused for a level out of range
// or a slot already filled.
bool CreateLevelShaderView(Platform::Texture* texture, uint32_t bindFlags, uint32_t mipLevels,
                           uint32_t textureFormat, Platform::ViewDimension dimension,
                           Core::Array<Platform::ShaderResourceView*>& views, uint32_t level, uint32_t viewFormat);

} // namespace Vellamorph::D3D11
