#include "D3D11TestDevice.h"

#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-D3D11/DrawTexturedQuad.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/Texture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Vellamorph::D3D11 {
namespace {

// The effect text compiles through the GPU layer's effect compiler with every technique
// the drawer selects by name.
TEST(DrawTexturedQuadEffect, CompilesWithEveryTechnique)
{
    std::string text, errors;
    ASSERT_TRUE(Platform::EffectPreprocessor::Preprocess("DrawTexturedQuadShader", DrawTexturedQuad::GetEffectText(),
                                                         nullptr, nullptr, text, errors))
        << errors;
    Platform::EffectDescription effect;
    ASSERT_TRUE(Platform::EffectCompiler::Compile("DrawTexturedQuadShader", text, effect, errors)) << errors;
    std::set<std::string> names;
    for (const auto& technique : effect.techniques) {
        names.insert(technique.name);
        EXPECT_EQ(technique.passes.size(), 1u) << technique.name;
    }
    for (const char* wanted :
         {"RenderQuadPoint", "RenderQuadLinear", "RenderQuadBicubic", "RenderQuadTransformPoint", "RenderRectPoint",
          "RenderClearAlphaQuad", "RenderUntexturedQuadBlend", "RenderRectUntextured", "RenderQuadGammaToLinear",
          "RenderQuadLinearToGamma", "RenderQuadGammaToACEScg", "RenderQuadLinearToACEScg", "RenderQuadACESToLinear",
          "RenderQuadACESToGamma", "RenderQuadSRGBGammaToColourSpace", "RenderQuadSRGBLinearToColourSpace",
          "RenderQuadACEScgToColourSpaceTonemapped"})
        EXPECT_EQ(names.count(wanted), 1u) << wanted;
    for (const char* semantic : {"TEXTUREMAP", "TRANSFORM", "SCALE", "OFFSET", "BORDERCOLOUR", "QUADCOLOUR",
                                 "OUTPUTALPHAASRGB", "OUTPUTCOLOURSPACE", "SOURCERECT", "DESTRECT", "FLIPXUV", "FLIPYUV"})
        EXPECT_NE(effect.FindVariableBySemantic(semantic), Platform::kNone) << semantic;
}

struct Choice {
    int32_t source;
    uint32_t destination;
    const char* technique;
};

class ConversionTechniqueTest : public ::testing::TestWithParam<Choice> {};

TEST_P(ConversionTechniqueTest, ByTheSourceAndDestinationSpaces)
{
    EXPECT_STREQ(DrawTexturedQuad::GetConversionTechnique(GetParam().source, GetParam().destination),
                 GetParam().technique);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ConversionTechniqueTest,
    ::testing::Values(Choice{0, 0, "RenderQuadPoint"}, Choice{0, 1, "RenderQuadGammaToLinear"},
                      Choice{0, 2, "RenderQuadGammaToACEScg"}, Choice{0, 5, "RenderQuadSRGBGammaToColourSpace"},
                      Choice{1, 0, "RenderQuadLinearToGamma"}, Choice{1, 1, "RenderQuadPoint"},
                      Choice{1, 2, "RenderQuadLinearToACEScg"}, Choice{1, 9, "RenderQuadSRGBLinearToColourSpace"},
                      Choice{2, 0, "RenderQuadACESToGamma"}, Choice{2, 1, "RenderQuadACESToLinear"},
                      Choice{2, 2, "RenderQuadPoint"}, Choice{2, 3, "RenderQuadACEScgToColourSpaceTonemapped"},
                      Choice{3, 0, "RenderQuadPoint"}, Choice{-1, 1, "RenderQuadPoint"}),
    [](const auto& info) {
        const std::string source = info.param.source < 0 ? "Unknown" : std::to_string(info.param.source);
        return "From" + source + "To" + std::to_string(info.param.destination);
    });

} // namespace
} // namespace Vellamorph::D3D11

// ---- drawing on the GPU ---------------------------------------------------------------------

namespace Vellamorph::D3D11 {
namespace {

class DrawTexturedQuadDrawTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        quad = device->GetTexturedQuad();
        ASSERT_NE(quad, nullptr);
        ASSERT_NE(quad->GetEffect(), nullptr);
        ASSERT_TRUE(quad->GetEffect()->HasEffect()) << quad->GetEffect()->GetErrors();
    }
    // A 2x2 float texture of the given texels (RGBA each).
    Texture* MakeSource(const std::vector<float>& texels, uint32_t width, uint32_t height)
    {
        auto* texture = new Texture();
        EXPECT_TRUE(texture->Create(width, height, 1, 2, false, texels.data(), width * 16, 0, false, 0));
        return texture;
    }
    std::vector<float> ReadFloats(RenderTarget* target)
    {
        const auto bytes = ReadTexture(target->GetTexture()->GetTexture(), target->GetWidth(), target->GetHeight(), 2, 16);
        std::vector<float> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }
    RenderTarget* Target(uint32_t width, uint32_t height)
    {
        auto* target = new RenderTarget();
        EXPECT_TRUE(target->Create(width, height, 2, 1));
        return target;
    }

    DrawTexturedQuad* quad = nullptr;
};

TEST_F(DrawTexturedQuadDrawTest, LinearToGammaOnAFloatTarget)
{
    Texture* source = MakeSource({0.5f, 0.002f, 0.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.5f}, 2, 1);
    RenderTarget* target = Target(2, 1);
    device->PushRenderTargets(&target, 1, nullptr, false);
    quad->RenderConvertColourSpace(source, 1, 0);
    device->PopRenderTargets();
    const auto out = ReadFloats(target);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_NEAR(out[0], 0.7354f, 1e-3);
    EXPECT_NEAR(out[1], 0.0258464f, 1e-5);
    EXPECT_NEAR(out[2], 0.0f, 1e-6);
    EXPECT_NEAR(out[3], 1.0f, 1e-6);  // alpha passes through
    EXPECT_NEAR(out[4], 1.0f, 1e-4);
    EXPECT_NEAR(out[7], 0.5f, 1e-6);
    source->Release();
    target->Release();
}

TEST_F(DrawTexturedQuadDrawTest, GammaWhiteToACEScg)
{
    Texture* source = MakeSource({1.0f, 1.0f, 1.0f, 1.0f}, 1, 1);
    RenderTarget* target = Target(1, 1);
    device->PushRenderTargets(&target, 1, nullptr, false);
    quad->RenderConvertColourSpace(source, 0, 2);
    device->PopRenderTargets();
    const auto out = ReadFloats(target);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0], 1.00007f, 1e-4);
    EXPECT_NEAR(out[1], 1.0f, 1e-4);
    EXPECT_NEAR(out[2], 0.9998f, 1e-4);
    source->Release();
    target->Release();
}

TEST_F(DrawTexturedQuadDrawTest, ACEScgToGammaIsToneMapped)
{
    Texture* source = MakeSource({0.18f, 0.18f, 0.18f, 1.0f, 4.0f, 4.0f, 4.0f, 1.0f}, 2, 1);
    RenderTarget* target = Target(2, 1);
    device->PushRenderTargets(&target, 1, nullptr, false);
    quad->RenderConvertColourSpace(source, 2, 0);
    device->PopRenderTargets();
    const auto out = ReadFloats(target);
    ASSERT_EQ(out.size(), 8u);
    // Mid grey lands well inside the range; bright values roll off below 1 instead of clipping.
    EXPECT_GT(out[0], 0.3f);
    EXPECT_LT(out[0], 0.6f);
    EXPECT_NEAR(out[0], out[1], 1e-3);
    EXPECT_GT(out[4], out[0]);
    EXPECT_LT(out[4], 1.0f);
    source->Release();
    target->Release();
}

TEST_F(DrawTexturedQuadDrawTest, RenderFlipsAndRectCopiesHalves)
{
    // Left texel red, right texel green.
    Texture* source = MakeSource({1, 0, 0, 1, 0, 1, 0, 1}, 2, 1);
    RenderTarget* target = Target(2, 1);
    device->PushRenderTargets(&target, 1, nullptr, false);
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    quad->Render(source, scale, offset, 0, Core::Colour(0, 0, 0, 1), false, true, false);
    auto out = ReadFloats(target);
    EXPECT_EQ(out[1], 1.0f);  // flipped: green on the left
    EXPECT_EQ(out[4], 1.0f);  // red on the right
    const float sourceRect[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    const float destRect[4] = {0.5f, 0.0f, 1.0f, 1.0f};
    quad->RenderRect(source, sourceRect, destRect);
    device->PopRenderTargets();
    out = ReadFloats(target);
    EXPECT_EQ(out[4], 1.0f);  // right half gets the left half's red
    EXPECT_EQ(out[5], 0.0f);
    source->Release();
    target->Release();
}

TEST_F(DrawTexturedQuadDrawTest, EndFrameConvertsTheOffscreenImageIntoTheOutput)
{
    ASSERT_TRUE(device->Reset(8, 8, 0, 0));
    ASSERT_TRUE(device->BeginFrame());
    device->GetOffscreenColour()->Clear(Core::Colour(0.5f, 0.5f, 0.5f, 1.0f).GetPacked());
    ASSERT_TRUE(device->EndFrame());
    const auto bytes = ReadTexture(device->GetOutputSDR()->GetTexture()->GetTexture(), 8, 8, 28, 4);
    ASSERT_EQ(bytes.size(), 8u * 8u * 4u);
    // The working space is sRGB linear: 0.5 is written as 0.7354 of 255.
    EXPECT_NEAR(bytes[0], 188, 1);
    EXPECT_EQ(bytes[3], 255);
}

TEST_F(DrawTexturedQuadDrawTest, ScreenCaptureHoldsTheConvertedOutput)
{
    ASSERT_TRUE(device->Reset(8, 8, 0, 0));
    ASSERT_TRUE(device->BeginFrame());
    device->GetOffscreenColour()->Clear(Core::Colour(0.5f, 0.5f, 0.5f, 1.0f).GetPacked());
    ASSERT_TRUE(device->EndFrame());
    device->ResizeOutput(8, 8, 2);
    ASSERT_TRUE(device->CaptureScreenCaptureData(0));
    ASSERT_EQ(device->GetCaptureBufferSize(), 8u * 8u * 16u);
    float texel[4];
    std::memcpy(texel, device->GetCaptureBuffer() + (3 * 8 + 5) * 16, sizeof(texel));
    // The clear colour is packed to 8 bits: 128 / 255 encodes to 0.7366.
    EXPECT_NEAR(texel[0], 0.7366f, 1e-3);
    EXPECT_NEAR(texel[3], 1.0f, 1e-6);
    device->ReleaseCaptureTextures();
}

TEST_F(DrawTexturedQuadDrawTest, EndFrameDropsTheShadersResourceBindings)
{
    Texture* source = MakeSource({1, 1, 1, 1}, 1, 1);
    Shader* effect = quad->GetEffect();
    const uint32_t variable = effect->GetEffect().FindVariableBySemantic("TEXTUREMAP");
    ASSERT_TRUE(device->BeginFrame());
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    quad->Render(source, scale, offset, 0, Core::Colour(0, 0, 0, 1), false, false, false);
    EXPECT_NE(effect->GetVariableObject(variable), nullptr);
    ASSERT_TRUE(device->EndFrame());
    EXPECT_EQ(effect->GetVariableObject(variable), nullptr);
    source->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
