#pragma once
// The device's immediate drawing context: draws at once into whatever render target is
// bound, in the coordinates that m_view x m_projection map to clip space. This build draws
// solid rectangles, textured rectangles (with the sRGB-to-working-space conversion) and keeps
// a small registry of textures made from pixels; the further shapes, text, pictures and the
// waveform answer neutrally (nothing drawn, nothing found, zero sizes).
#include "Vellamorph-Core/Core/Renderer/BaseDrawContext.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>

namespace Vellamorph::D3D11 {

class Shader;
class Texture;
class VertexBuffer;

class DrawContext : public Core::RenderDeviceListener, public Core::BaseDrawContext {
public:
    static constexpr uint32_t kRingSize = 64;
    static constexpr uint32_t kPositionStride = 12;
    static constexpr uint32_t kTexturedStride = 20;

    DrawContext();

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // Compiles the effect "DrawContextShader" and makes the vertex rings; true.
    bool Create();
    Shader* GetShader() const { return m_shader; }

    // The scissor rectangle bounds every draw of the context.
    void SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The rectangle last set through this context (unchanged out-arguments before any).
    void GetScissorRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override;

    void FillRect(const float min[2], const float max[2], const Core::Colour& colour,
                  Core::BaseTexture* composite) override;
    void FillRectBlend(const float[2], const float[2], const Core::Colour&, int32_t, Core::BaseTexture*, bool) override {}
    void FillRectAtDepth(const float[3], const float[2], const Core::Colour&) override {}
    void DrawLines(const float*, uint32_t, const Core::Colour&, bool) override {}
    void DrawRect(const float[2], const float[2], const Core::Colour&) override {}
    void DrawThickLineStrip(const float*, uint32_t, const Core::Colour&, float) override {}
    void FillPolygon(const float*, uint32_t, const Core::Colour&) override {}
    void DrawSDFText(const char*, int32_t, const char*, const float[2], float, const Core::Colour&, float) override {}
    int32_t MeasureSDFText(const char*, int32_t, const char*) override { return 0; }
    void DrawText(const char*, float, uint32_t, const float[2], uint32_t, uint32_t, int32_t) override {}
    void DrawNodeIcon(int32_t, const float[2], const float[2], uint32_t, float, bool) override {}
    void DrawNodeElement(int32_t, const float[2], uint32_t, int32_t, bool, uint32_t, int32_t, int32_t, bool, int32_t,
                         float, const uint32_t*, int32_t, int32_t, bool) override
    {
    }
    Core::IntRect GetNodeElementRect(int32_t, int32_t, const float[2], int32_t, int32_t, uint32_t, bool) override
    {
        return Core::IntRect{};
    }
    float MeasureTextWidth(const char*, float, uint32_t, int32_t) override { return 0.0f; }
    float MeasureTextHeight(const char*, float, uint32_t, int32_t) override { return 0.0f; }
    void DrawLines3D(const float*, uint32_t, const Core::Colour&) override {}
    void DrawConnector(const float*, uint32_t, const Core::Colour&, float, float, bool) override {}
    void DrawDashedLine(const float[2], const float[2], const Core::Colour&, float) override {}
    void DrawDashedLinePattern(const float[2], const float[2], const Core::Colour&, float, float, float) override {}
    void DrawLineBand(const float[2], const float[2], const Core::Colour&) override {}
    void DrawDashedRoundedRect(const float[2], const float[2], const Core::Colour&, float, float) override {}
    void FillRoundedRect(const float[2], const float[2], const Core::Colour&, float, int32_t, uint32_t, float, float,
                         float) override
    {
    }
    void DrawRoundedRect(const float[2], const float[2], float, const Core::Colour&, float, int32_t, uint32_t,
                         float) override
    {
    }

    Core::BaseTexture* FindTexture(const std::u16string& name) override;
    Core::BaseTexture* FindTextureById(int32_t id) override;
    Core::BaseTexture* FindDynamicTexture(const std::u16string&) override { return nullptr; }
    // pixels: R, G, B (24 bits) or R, G, B, A (32 bits), rows packed. Any other depth makes
    // nothing. The context keeps the texture until it is destroyed.
    Core::BaseTexture* CreateTexture(int32_t id, const std::u16string& name, const void* pixels, uint32_t width,
                                     uint32_t height, int32_t bitsPerPixel) override;
    Core::BaseTexture* UpdateDynamicTexture(int32_t, const std::u16string&, const void*, uint32_t, uint32_t, int32_t,
                                            uint32_t) override
    {
        return nullptr;
    }
    // Source corners in texels. Every blend mode blends with source alpha; mode 2 draws the
    // texture's alpha only, tinted by the colour.
    void DrawTexturedRect(Core::BaseTexture* texture, const float min[2], const float max[2], const float sourceMin[2],
                          const float sourceMax[2], const Core::Colour& colour, int32_t blendMode) override;
    // destinationColourSpace: 0 as stored, 1 sRGB gamma to linear, 2 on to ACEScg.
    void DrawTexturedRectInColourSpace(Core::BaseTexture* texture, const float min[2], const float max[2],
                                       const float sourceMin[2], const float sourceMax[2], const Core::Colour& colour,
                                       int32_t blendMode, int32_t destinationColourSpace) override;
    void DrawTexturedRectWithAlpha(Core::BaseTexture*, Core::BaseTexture*, const float[2], const float[2],
                                   const float[2], const float[2], const Core::Colour&, int32_t) override
    {
    }
    void DrawWaveform(const Core::SoundAnalysisBuffer&, int64_t, int64_t, int64_t, const float[2], const float[2],
                      const Core::Colour&, bool) override
    {
    }

    uint32_t GetRegisteredTextureCount() const { return m_textures.Count(); }

protected:
    ~DrawContext() override;

private:
    struct RegisteredTexture {
        int32_t id = -1;
        Texture* texture = nullptr;  // one reference
    };

    // The colour and m_view x m_projection; false without an effect.
    bool SetCommonParams(const Core::Colour& colour);
    VertexBuffer* NextBuffer(VertexBuffer* const* ring, uint32_t& index);
    void DrawTriangles(const char* technique, VertexBuffer* buffer, uint32_t stride, uint32_t vertexCount,
                       bool textured);

    Shader* m_shader = nullptr;
    VertexBuffer* m_positionRing[kRingSize] = {};
    VertexBuffer* m_texturedRing[kRingSize] = {};
    uint32_t m_positionIndex = 0;
    uint32_t m_texturedIndex = 0;
    Core::Array<RegisteredTexture> m_textures;
    int32_t m_scissor[4] = {0, 0, 0, 0};
    bool m_scissorSet = false;
};

} // namespace Vellamorph::D3D11
