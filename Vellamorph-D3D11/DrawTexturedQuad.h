#pragma once
// Copies and converts whole textures into the bound render target with one quad of two
// triangles (corners from the vertex index, no vertex buffer): point, linear or bicubic
// filtering with scale, offset and flips, rectangle copies, transformed and tinted quads,
// untextured quads, an alpha-only clear, and the conversion from the working colour space
// into an output colour space. Every draw does nothing while the effect does not exist.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::Core {
class Colour;
class Matrix44;
} // namespace Vellamorph::Core

namespace Vellamorph::D3D11 {

class Shader;
class Texture;

// Colour spaces as the effect numbers them.
enum ColourSpace : uint32_t {
    ColourSpace_SRGBGamma = 0,
    ColourSpace_SRGBLinear = 1,
    ColourSpace_ACEScg = 2,
    ColourSpace_P3Linear = 3,
    ColourSpace_DCIP3 = 4,
    ColourSpace_P3D65 = 5,
    ColourSpace_Rec2020 = 6,
    ColourSpace_P3Display = 7,
    ColourSpace_Rec709 = 8,
};

class DrawTexturedQuad : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    DrawTexturedQuad();
    ~DrawTexturedQuad() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    bool Create();
    bool IsCreated() const { return m_effect != nullptr; }

    void RenderConvertColourSpace(Texture* texture, int32_t sourceSpace, uint32_t destinationSpace);
    // filter: 0 point, 2 bicubic, anything else linear.
    void Render(Texture* texture, const float scale[2], const float offset[2], int32_t filter,
                const Core::Colour& borderColour, bool outputAlphaAsRGB, bool flipX, bool flipY);
    void RenderTransformed(Texture* texture, const Core::Matrix44& transform, const Core::Colour& quadColour,
                           const Core::Colour& borderColour);
    // Rectangles are x0, y0, x1, y1 fractions with y up.
    void RenderRect(Texture* texture, const float sourceRect[4], const float destinationRect[4]);
    void RenderClearAlpha(const float scale[2], const float offset[2], const Core::Colour& borderColour);
    void RenderUntexturedBlend(const float scale[2], const float offset[2], const Core::Colour& colour);
    void RenderRectUntextured(const float destinationRect[4], const Core::Colour& colour);

    // The technique RenderConvertColourSpace asks for.
    static const char* GetConversionTechnique(int32_t sourceSpace, uint32_t destinationSpace);
    // The effect text.
    static const char* GetEffectText();

    Shader* GetEffect() const { return m_effect; }

private:
    // Selects the technique and draws six vertices per pass.
    void Draw(const char* technique);

    Shader* m_effect = nullptr;
};

} // namespace Vellamorph::D3D11
