#pragma once
// Mip chains and downscaled thumbnails of textures, built on the GPU with one 2 x 2 box-filter
// compute kernel. Intermediate textures come from the render-target cache and are given back
// within the call. Every instance shares one compiled effect, made by the first and freed
// with the last. Main thread only.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::D3D11 {

class Shader;
class Texture;

class GenerateMipMaps : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    GenerateMipMaps();
    ~GenerateMipMaps() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // Fills every level of destination (created with the levels wanted) from level 0 of
    // source. Block-compressed, 16-bit-packed and BGRA sources, and sources below 4 x 4, are
    // refused: they cannot be written through a typed unordered-access view.
    bool GenerateMips(Texture* destination, Texture* source);
    // A new width x height B8G8R8A8_UNORM copy of source (the caller owns the reference), or null.
    Texture* GenerateThumbnail(Texture* source, uint32_t width, uint32_t height);

    Shader* GetShader() const { return m_shader; }
    static bool HasSharedShader();

private:
    // Every pass of the selected technique over a w x h destination in 8 x 8 groups.
    void Dispatch(uint32_t w, uint32_t h);

    Shader* m_shader = nullptr;  // the shared effect, one reference
};

} // namespace Vellamorph::D3D11
