#pragma once
// Shader views of a texture: the checks before its whole-texture views are made, and the
// one-level views of its mip chain, one slot per level.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/Array.h"

namespace Vellamorph::Platform {
class Device;
class ShaderResourceView;
class Texture;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

// The device to make a texture's whole-texture shader views on. Null when none is to be made,
// with `result` what the caller answers: false without a texture, with a view already made
// (asserted) or without a device; true when the texture is not shader-readable.
Platform::Device* ShaderViewsDevice(const Platform::Texture* texture, const Platform::ShaderResourceView* existing,
                                    uint32_t bindFlags, bool& result);

// Fills views[level] with a view of that level alone (viewFormat 0: the texture's format).
// True without a view when the texture is not shader-readable; refused for a level out of range
// or a slot already filled.
bool CreateLevelShaderView(Platform::Texture* texture, uint32_t bindFlags, uint32_t mipLevels,
                           uint32_t textureFormat, Platform::ViewDimension dimension,
                           Core::Array<Platform::ShaderResourceView*>& views, uint32_t level, uint32_t viewFormat);

} // namespace Vellamorph::D3D11
