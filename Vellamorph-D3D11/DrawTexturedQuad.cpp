#include "Vellamorph-D3D11/DrawTexturedQuad.h"

#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Math/Matrix44.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"

#include <cstring>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kTopologyTriangleList = 4;

void SetParamFloat2(Shader* effect, const char* semantic, const float values[2])
{
    if (ShaderParam* p = effect->GetParam(semantic))
        p->SetFloat2(values);
}

void SetParamFloat4(Shader* effect, const char* semantic, const float values[4])
{
    if (ShaderParam* p = effect->GetParam(semantic))
        p->SetFloat4(values);
}

void SetParamColour(Shader* effect, const char* semantic, const Core::Colour& colour)
{
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    SetParamFloat4(effect, semantic, values);
}

void SetParamTexture(Shader* effect, const char* semantic, Texture* texture)
{
    if (ShaderParam* p = effect->GetParam(semantic))
        p->SetTexture(texture);
}

void SetParamInt(Shader* effect, const char* semantic, int32_t value)
{
    if (ShaderParam* p = effect->GetParam(semantic))
        p->SetInt(value);
}

void SetParamBool(Shader* effect, const char* semantic, bool value)
{
    if (ShaderParam* p = effect->GetParam(semantic))
        p->SetBool(value);
}

} // namespace

DrawTexturedQuad::DrawTexturedQuad() { AddDeviceListener(this); }

DrawTexturedQuad::~DrawTexturedQuad()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_effect);
}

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

const char* DrawTexturedQuad::GetEffectText()
{
    static const char* const kText =
#include "Vellamorph-D3D11/DrawTexturedQuadEffect.inc"
        ;
    return kText;
}

bool DrawTexturedQuad::Create()
{
    if (m_effect) {
        VM_WARNING << "DrawTexturedQuad already created.";
        return false;
    }
    m_effect = new Shader();
    const char* text = GetEffectText();
    if (m_effect->Preprocess("DrawTexturedQuadShader", text, uint32_t(std::strlen(text)), nullptr, nullptr)) {
        const std::string& source = m_effect->GetPreprocessedSource();
        m_effect->Create("DrawTexturedQuadShader", source.data(), uint32_t(source.size()), 0xA000);
    }
    return true;
}

void DrawTexturedQuad::Draw(const char* techniqueName)
{
    if (!m_effect || !m_effect->HasEffect())
        return;
    ShaderTechnique* technique = m_effect->GetTechnique(techniqueName);
    if (!technique)
        return;
    m_effect->SetTechnique(technique);
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    if (!context)
        return;
    context->GetPipeline()->IASetPrimitiveTopology(kTopologyTriangleList);
    const uint32_t passes = m_effect->Begin();
    for (uint32_t pass = 0; pass < passes; ++pass) {
        const ShaderTechnique::PassRecord& record = technique->GetPass(pass);
        InputLayout* layout =
            m_effect->CreateInputLayout(nullptr, 0, record.inputSignature, record.inputSignatureSize);
        if (!layout) {
            VM_WARNING << "Error: shader pass has NULL input layout.";
            continue;
        }
        context->GetPipeline()->IASetInputLayout(layout->m_layout);
        m_effect->ApplyPass(pass);
        context->Draw(0, 6);
        m_effect->UnbindComputeResources();
    }
    m_effect->End();
}

void DrawTexturedQuad::RenderConvertColourSpace(Texture* texture, int32_t sourceSpace, uint32_t destinationSpace)
{
    if (!m_effect)
        return;
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    SetParamTexture(m_effect, "TEXTUREMAP", texture);
    SetParamFloat2(m_effect, "SCALE", scale);
    SetParamFloat2(m_effect, "OFFSET", offset);
    // Render may have left these set: variables keep their values between draws.
    SetParamInt(m_effect, "OUTPUTALPHAASRGB", 0);
    SetParamInt(m_effect, "FLIPXUV", 0);
    SetParamInt(m_effect, "FLIPYUV", 0);
    if (ShaderParam* p = m_effect->GetParam("OUTPUTCOLOURSPACE"))
        p->SetUInt(destinationSpace);
    const char* name = GetConversionTechnique(sourceSpace, destinationSpace);
    if (!m_effect->GetTechnique(name))
        name = "RenderQuadPoint";
    Draw(name);
}

void DrawTexturedQuad::Render(Texture* texture, const float scale[2], const float offset[2], int32_t filter,
                              const Core::Colour& borderColour, bool outputAlphaAsRGB, bool flipX, bool flipY)
{
    if (!m_effect)
        return;
    SetParamTexture(m_effect, "TEXTUREMAP", texture);
    SetParamFloat2(m_effect, "SCALE", scale);
    SetParamFloat2(m_effect, "OFFSET", offset);
    SetParamColour(m_effect, "BORDERCOLOUR", borderColour);
    SetParamInt(m_effect, "OUTPUTALPHAASRGB", outputAlphaAsRGB ? 1 : 0);
    SetParamBool(m_effect, "FLIPXUV", flipX);
    SetParamBool(m_effect, "FLIPYUV", flipY);
    Draw(filter == 2 ? "RenderQuadBicubic" : filter == 0 ? "RenderQuadPoint" : "RenderQuadLinear");
}

void DrawTexturedQuad::RenderTransformed(Texture* texture, const Core::Matrix44& transform,
                                         const Core::Colour& quadColour, const Core::Colour& borderColour)
{
    if (!m_effect)
        return;
    SetParamTexture(m_effect, "TEXTUREMAP", texture);
    if (ShaderParam* p = m_effect->GetParam("TRANSFORM"))
        p->SetMatrix(&transform.m[0][0]);
    SetParamColour(m_effect, "QUADCOLOUR", quadColour);
    SetParamColour(m_effect, "BORDERCOLOUR", borderColour);
    Draw("RenderQuadTransformPoint");
}

void DrawTexturedQuad::RenderRect(Texture* texture, const float sourceRect[4], const float destinationRect[4])
{
    if (!m_effect)
        return;
    SetParamTexture(m_effect, "TEXTUREMAP", texture);
    SetParamFloat4(m_effect, "SOURCERECT", sourceRect);
    SetParamFloat4(m_effect, "DESTRECT", destinationRect);
    Draw("RenderRectPoint");
}

void DrawTexturedQuad::RenderClearAlpha(const float scale[2], const float offset[2], const Core::Colour& borderColour)
{
    if (!m_effect)
        return;
    SetParamFloat2(m_effect, "SCALE", scale);
    SetParamFloat2(m_effect, "OFFSET", offset);
    SetParamColour(m_effect, "BORDERCOLOUR", borderColour);
    Draw("RenderClearAlphaQuad");
}

void DrawTexturedQuad::RenderUntexturedBlend(const float scale[2], const float offset[2], const Core::Colour& colour)
{
    if (!m_effect)
        return;
    SetParamFloat2(m_effect, "SCALE", scale);
    SetParamFloat2(m_effect, "OFFSET", offset);
    SetParamColour(m_effect, "BORDERCOLOUR", colour);
    Draw("RenderUntexturedQuadBlend");
}

void DrawTexturedQuad::RenderRectUntextured(const float destinationRect[4], const Core::Colour& colour)
{
    if (!m_effect)
        return;
    SetParamFloat4(m_effect, "DESTRECT", destinationRect);
    SetParamColour(m_effect, "BORDERCOLOUR", colour);
    Draw("RenderRectUntextured");
}

} // namespace Vellamorph::D3D11
