#include "Vellamorph-D3D11/DrawTexturedQuad.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

namespace Vellamorph::D3D11 {

DrawTexturedQuad::DrawTexturedQuad() { AddDeviceListener(this); }

DrawTexturedQuad::~DrawTexturedQuad() { RemoveDeviceListener(this); }

const char* DrawTexturedQuad::GetConversionTechnique(int32_t sourceSpace, uint32_t destinationSpace)
{
    static const char* const kTable[3][4] = {
        {"RenderQuadPoint", "RenderQuadGammaToLinear", "RenderQuadGammaToACEScg", "RenderQuadSRGBGammaToColourSpace"},
        {"RenderQuadLinearToGamma", "RenderQuadPoint", "RenderQuadLinearToACEScg", "RenderQuadSRGBLinearToColourSpace"},
        {"RenderQuadACESToGamma", "RenderQuadACESToLinear", "RenderQuadPoint", "RenderQuadACEScgToColourSpaceTonemapped"},
    };
    if (sourceSpace < 0 || sourceSpace > 2)
        return "RenderQuadPoint";
    return kTable[sourceSpace][destinationSpace < 3 ? destinationSpace : 3];
}

bool DrawTexturedQuad::Create()
{
    if (m_effect) {
        VM_WARNING << "DrawTexturedQuad already created.";
        return false;
    }
    return true;
}

void DrawTexturedQuad::RenderConvertColourSpace(Texture*, int32_t, uint32_t) {}
void DrawTexturedQuad::Render(Texture*, const float[2], const float[2], int32_t, const Core::Colour&, bool, bool, bool) {}
void DrawTexturedQuad::RenderTransformed(Texture*, const Core::Matrix44&, const Core::Colour&, const Core::Colour&) {}
void DrawTexturedQuad::RenderRect(Texture*, const float[4], const float[4]) {}
void DrawTexturedQuad::RenderClearAlpha(const float[2], const float[2], const Core::Colour&) {}
void DrawTexturedQuad::RenderUntexturedBlend(const float[2], const float[2], const Core::Colour&) {}
void DrawTexturedQuad::RenderRectUntextured(const float[4], const Core::Colour&) {}
const char* DrawTexturedQuad::GetEffectText()
{
    static const char* const kText =
#include "Vellamorph-D3D11/DrawTexturedQuadEffect.inc"
        ;
    return kText;
}

} // namespace Vellamorph::D3D11
