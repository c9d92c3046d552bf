#include "Vellamorph-D3D11/DrawContext.h"

#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Math/Matrix44.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/VertexBuffer.h"

#include <cstring>
#include <memory>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kTopologyTriangleList = 4;
constexpr uint32_t kFormatR32G32B32Float = 6;
constexpr uint32_t kFormatR32G32Float = 16;
constexpr uint32_t kFormatR8G8B8A8Unorm = 28;
// Each ring buffer holds 32 vertices.
constexpr uint32_t kRingVertices = 32;

const char* GetEffectText()
{
    static const char* const kText =
#include "Vellamorph-D3D11/DrawContextEffect.inc"
        ;
    return kText;
}

} // namespace

DrawContext::DrawContext() { AddDeviceListener(this); }

DrawContext::~DrawContext()
{
    RemoveDeviceListener(this);
    // The pipeline may still hold the last ring buffer drawn from.
    if (ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance())
        context->SetVertexInput(nullptr, 0, 0, nullptr, nullptr, kTopologyTriangleList);
    for (VertexBuffer*& buffer : m_positionRing)
        Core::SafeRelease(buffer);
    for (VertexBuffer*& buffer : m_texturedRing)
        Core::SafeRelease(buffer);
    Core::SafeRelease(m_shader);
    for (uint32_t i = 0; i < m_textures.Count(); ++i)
        Core::SafeRelease(m_textures[i].texture);
    m_textures.Clear();
}

bool DrawContext::Create()
{
    for (uint32_t i = 0; i < kRingSize; ++i) {
        if (!m_positionRing[i]) {
            m_positionRing[i] = new VertexBuffer();
            m_positionRing[i]->Create(kRingVertices * kPositionStride, true, nullptr, false);
        }
        if (!m_texturedRing[i]) {
            m_texturedRing[i] = new VertexBuffer();
            m_texturedRing[i]->Create(kRingVertices * kTexturedStride, true, nullptr, false);
        }
    }
    if (!m_shader) {
        m_shader = new Shader();
        const char* text = GetEffectText();
        if (m_shader->Preprocess("DrawContextShader", text, uint32_t(std::strlen(text)), nullptr, nullptr)) {
            const std::string& source = m_shader->GetPreprocessedSource();
            m_shader->Create("DrawContextShader", source.data(), uint32_t(source.size()), 0xA000);
        }
    }
    return true;
}

void DrawContext::SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    if (!context)
        return;
    context->SetScissorRect(left, top, right, bottom);
    m_scissor[0] = left;
    m_scissor[1] = top;
    m_scissor[2] = right;
    m_scissor[3] = bottom;
    m_scissorSet = true;
}

void DrawContext::GetScissorRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (!m_scissorSet)
        return;
    left = m_scissor[0];
    top = m_scissor[1];
    right = m_scissor[2];
    bottom = m_scissor[3];
}

bool DrawContext::SetCommonParams(const Core::Colour& colour)
{
    if (!m_shader || !m_shader->HasEffect())
        return false;
    if (ShaderParam* p = m_shader->GetParam("DRAWCOLOUR")) {
        const float values[4] = {colour.r, colour.g, colour.b, colour.a};
        p->SetFloat4(values);
    }
    Core::Matrix44 worldViewProjection;
    m_view.Multiply(worldViewProjection, m_projection);
    if (ShaderParam* p = m_shader->GetParam("WORLDVIEWPROJECTION"))
        p->SetMatrix(&worldViewProjection.m[0][0]);
    return true;
}

VertexBuffer* DrawContext::NextBuffer(VertexBuffer* const* ring, uint32_t& index)
{
    VertexBuffer* buffer = ring[index];
    index = (index + 1) % kRingSize;
    return buffer;
}

void DrawContext::DrawTriangles(const char* techniqueName, VertexBuffer* buffer, uint32_t stride,
                                uint32_t vertexCount, bool textured)
{
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    ShaderTechnique* technique = m_shader->GetTechnique(techniqueName);
    if (!context || !technique)
        return;
    m_shader->SetTechnique(technique);
    Platform::InputElementDesc elements[2];
    elements[0] = {"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0};
    elements[1] = {"TEXCOORD", 0, kFormatR32G32Float, 0, 12, 0, 0};
    VertexStreamRecord records[2];
    for (uint32_t i = 0; i < 2; ++i) {
        records[i].element = elements[i];
        records[i].elementSize = (uint64_t(elements[i].alignedByteOffset) << 32) | stride;
    }
    const uint32_t passes = m_shader->Begin();
    for (uint32_t pass = 0; pass < passes; ++pass) {
        const ShaderTechnique::PassRecord& record = technique->GetPass(pass);
        InputLayout* layout =
            m_shader->CreateInputLayout(records, textured ? 2 : 1, record.inputSignature, record.inputSignatureSize);
        if (!layout) {
            VM_WARNING << "Error: shader pass has NULL input layout.";
            continue;
        }
        context->SetVertexInput(buffer, stride, 0, nullptr, layout, kTopologyTriangleList);
        m_shader->ApplyPass(pass);
        context->Draw(0, vertexCount);
        m_shader->UnbindComputeResources();
    }
    m_shader->End();
}

void DrawContext::FillRect(const float min[2], const float max[2], const Core::Colour& colour,
                           Core::BaseTexture* /*composite*/)
{
    if (!SetCommonParams(colour))
        return;
    VertexBuffer* buffer = NextBuffer(m_positionRing, m_positionIndex);
    auto* v = buffer ? static_cast<float*>(buffer->Lock()) : nullptr;
    if (!v)
        return;
    const float corners[6][2] = {{min[0], min[1]}, {min[0], max[1]}, {max[0], min[1]},
                                 {max[0], min[1]}, {min[0], max[1]}, {max[0], max[1]}};
    for (const auto& c : corners) {
        *v++ = c[0];
        *v++ = c[1];
        *v++ = 0.0f;
    }
    buffer->Unlock();
    DrawTriangles("RenderUntexturedTriangles", buffer, kPositionStride, 6, false);
}

Core::BaseTexture* DrawContext::FindTexture(const std::u16string& name)
{
    for (uint32_t i = 0; i < m_textures.Count(); ++i)
        if (m_textures[i].texture->GetName() == name)
            return m_textures[i].texture;
    return nullptr;
}

Core::BaseTexture* DrawContext::FindTextureById(int32_t id)
{
    for (uint32_t i = 0; i < m_textures.Count(); ++i)
        if (m_textures[i].id == id)
            return m_textures[i].texture;
    return nullptr;
}

Core::BaseTexture* DrawContext::CreateTexture(int32_t id, const std::u16string& name, const void* pixels,
                                              uint32_t width, uint32_t height, int32_t bitsPerPixel)
{
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    if (!pixels || width == 0 || height == 0) {
        VM_WARNING << "DrawContext.CreateTexture: no pixels for a texture of " << width << " x " << height;
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> expanded;
    const void* initial = pixels;
    if (bitsPerPixel == 24) {
        const uint64_t count = uint64_t(width) * height;
        expanded.reset(new uint8_t[count * 4]);
        const auto* s = static_cast<const uint8_t*>(pixels);
        uint8_t* d = expanded.get();
        for (uint64_t i = 0; i < count; ++i, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
        initial = expanded.get();
    }
    auto* texture = new Texture();
    texture->Create(width, height, 1, kFormatR8G8B8A8Unorm, false, initial, width * 4, 0, false, 0);
    texture->SetName(name);
    m_textures.PushBack(RegisteredTexture{id, texture});
    return texture;
}

void DrawContext::DrawTexturedRect(Core::BaseTexture* texture, const float min[2], const float max[2],
                                   const float sourceMin[2], const float sourceMax[2], const Core::Colour& colour,
                                   int32_t blendMode)
{
    DrawTexturedRectInColourSpace(texture, min, max, sourceMin, sourceMax, colour, blendMode, 0);
}

void DrawContext::DrawTexturedRectInColourSpace(Core::BaseTexture* baseTexture, const float min[2], const float max[2],
                                                const float sourceMin[2], const float sourceMax[2],
                                                const Core::Colour& colour, int32_t blendMode,
                                                int32_t destinationColourSpace)
{
    // Only 2-D textures of this device come here.
    if (!baseTexture || baseTexture->GetTextureKind() != 1)
        return;
    auto* texture = static_cast<Texture*>(baseTexture);
    if (!SetCommonParams(colour))
        return;
    if (ShaderParam* p = m_shader->GetParam("DRAWTEXTURE"))
        p->SetTexture(texture);
    if (ShaderParam* p = m_shader->GetParam("ALPHAONLYTEXTURE"))
        p->SetInt(blendMode == 2 ? 1 : 0);
    if (ShaderParam* p = m_shader->GetParam("DESTCOLOURSPACE"))
        p->SetInt(destinationColourSpace);

    VertexBuffer* buffer = NextBuffer(m_texturedRing, m_texturedIndex);
    auto* v = buffer ? static_cast<float*>(buffer->Lock()) : nullptr;
    if (!v)
        return;
    const float w = texture->GetWidth() ? float(texture->GetWidth()) : 1.0f;
    const float h = texture->GetHeight() ? float(texture->GetHeight()) : 1.0f;
    const float u0 = sourceMin[0] / w, v0 = sourceMin[1] / h, u1 = sourceMax[0] / w, v1 = sourceMax[1] / h;
    const float corners[6][4] = {{min[0], min[1], u0, v0}, {min[0], max[1], u0, v1}, {max[0], min[1], u1, v0},
                                 {max[0], min[1], u1, v0}, {min[0], max[1], u0, v1}, {max[0], max[1], u1, v1}};
    for (const auto& c : corners) {
        *v++ = c[0];
        *v++ = c[1];
        *v++ = 0.0f;
        *v++ = c[2];
        *v++ = c[3];
    }
    buffer->Unlock();
    DrawTriangles("RenderTexturedTriangles", buffer, kTexturedStride, 6, true);
}

} // namespace Vellamorph::D3D11
