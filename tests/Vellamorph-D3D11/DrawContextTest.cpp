#include "D3D11TestDevice.h"

#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-D3D11/DrawContext.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace Vellamorph::D3D11 {
namespace {

constexpr uint32_t kRGBA8 = 28;

class DrawContextTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        context = static_cast<DrawContext*>(device->GetDrawContext());
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->GetShader(), nullptr);
        ASSERT_TRUE(context->GetShader()->HasEffect()) << context->GetShader()->GetErrors();
    }
    void TearDown() override
    {
        if (target) {
            device->PopRenderTargets();
            target->Release();
        }
        D3D11DeviceTest::TearDown();
    }
    // A cleared RGBA8 target of the size, bound, with pixel coordinates and a full scissor.
    void Bind(uint32_t width, uint32_t height, uint32_t clear = 0xFF000000u)
    {
        target = new RenderTarget();
        ASSERT_TRUE(target->Create(width, height, kRGBA8, 1));
        target->Clear(clear);
        device->PushRenderTargets(&target, 1, nullptr, false);
        context->m_view.SetIdentity();
        context->SetScreenTransform(0, 0, int32_t(width), int32_t(height));
        context->SetScissorRect(0, 0, int32_t(width), int32_t(height));
    }
    std::array<uint8_t, 4> Pixel(uint32_t x, uint32_t y)
    {
        const auto bytes = ReadTexture(target->GetTexture()->GetTexture(), target->GetWidth(), target->GetHeight(),
                                       kRGBA8, 4);
        const size_t at = (size_t(y) * target->GetWidth() + x) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }

    DrawContext* context = nullptr;
    RenderTarget* target = nullptr;
};

TEST_F(DrawContextTest, EffectHasTheTechniquesAndVariablesTheContextUses)
{
    // The text the context compiled goes through the GPU layer's compiler once more.
    const std::string& text = context->GetShader()->GetPreprocessedSource();
    Platform::EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(Platform::EffectCompiler::Compile("DrawContextShader", text, effect, errors)) << errors;
    std::vector<std::string> names;
    for (const auto& technique : effect.techniques)
        names.push_back(technique.name);
    for (const char* wanted : {"RenderUntexturedTriangles", "RenderTexturedTriangles", "RenderTexturedTrianglesOpaque"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (const char* semantic : {"WORLDVIEWPROJECTION", "DRAWCOLOUR", "DRAWTEXTURE", "ALPHAONLYTEXTURE", "DESTCOLOURSPACE"})
        EXPECT_NE(effect.FindVariableBySemantic(semantic), Platform::kNone) << semantic;
}

TEST_F(DrawContextTest, FillRectCoversItsPixelsOnly)
{
    Bind(16, 8);
    const float min[2] = {4, 2}, max[2] = {12, 6};
    context->FillRect(min, max, Core::Colour(1.0f, 0.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(Pixel(4, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(11, 5), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(3, 2), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(12, 5), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(4, 6), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(DrawContextTest, FillRectBlendsWithSourceAlphaAndKeepsToTheScissor)
{
    Bind(8, 4);
    context->SetScissorRect(0, 0, 4, 4);
    const float min[2] = {0, 0}, max[2] = {8, 4};
    context->FillRect(min, max, Core::Colour(1.0f, 1.0f, 1.0f, 0.5f), nullptr);
    const auto inside = Pixel(1, 1);
    EXPECT_NEAR(inside[0], 128, 1);  // half of white over black
    EXPECT_EQ(Pixel(6, 1)[0], 0);    // outside the scissor
    int32_t l = -1, t = -1, r = -1, b = -1;
    context->GetScissorRect(l, t, r, b);
    EXPECT_EQ((std::array<int32_t, 4>{l, t, r, b}), (std::array<int32_t, 4>{0, 0, 4, 4}));
}

TEST_F(DrawContextTest, TwentyFourBitPixelsGainAnOpaqueAlpha)
{
    const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
    Core::BaseTexture* made = context->CreateTexture(7, u"two", pixels, 2, 1, 24);
    ASSERT_NE(made, nullptr);
    auto* texture = static_cast<Texture*>(made);
    const auto bytes = ReadTexture(texture->GetTexture(), 2, 1, kRGBA8, 4);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(texture->GetName(), u"two");
}

TEST_F(DrawContextTest, ThirtyTwoBitPixelsAreTakenAsTheyAre)
{
    const uint8_t pixels[4] = {1, 2, 3, 4};
    auto* texture = static_cast<Texture*>(context->CreateTexture(1, u"one", pixels, 1, 1, 32));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ReadTexture(texture->GetTexture(), 1, 1, kRGBA8, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(DrawContextTest, OtherDepthsMakeNothing)
{
    const uint8_t pixels[8] = {};
    const uint32_t before = context->GetRegisteredTextureCount();
    EXPECT_EQ(context->CreateTexture(1, u"x", pixels, 2, 2, 16), nullptr);
    EXPECT_EQ(context->CreateTexture(1, u"x", pixels, 2, 2, 8), nullptr);
    EXPECT_EQ(context->GetRegisteredTextureCount(), before);
}

TEST_F(DrawContextTest, TexturesAreFoundByIdFirstAndByExactName)
{
    const uint8_t pixels[4] = {0, 0, 0, 255};
    Core::BaseTexture* first = context->CreateTexture(1, u"Logo", pixels, 1, 1, 32);
    Core::BaseTexture* second = context->CreateTexture(1, u"loader", pixels, 1, 1, 32);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(context->FindTextureById(1), first);
    EXPECT_EQ(context->FindTextureById(2), nullptr);
    EXPECT_EQ(context->FindTexture(u"loader"), second);
    EXPECT_EQ(context->FindTexture(u"logo"), nullptr);
}

TEST_F(DrawContextTest, TexturedRectShowsTheChosenSourceArea)
{
    // Two red texels, then two green ones.
    const uint8_t pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    Core::BaseTexture* texture = context->CreateTexture(1, u"rg", pixels, 4, 1, 32);
    Bind(2, 1);
    const float min[2] = {0, 0}, max[2] = {2, 1};
    const float sourceMin[2] = {2, 0}, sourceMax[2] = {4, 1};  // the right half
    context->DrawTexturedRect(texture, min, max, sourceMin, sourceMax, Core::Colour(1, 1, 1, 1), 0);
    EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    const float wholeMin[2] = {0, 0}, wholeMax[2] = {4, 1};
    context->DrawTexturedRect(texture, min, max, wholeMin, wholeMax, Core::Colour(1, 1, 1, 1), 0);
    EXPECT_EQ(Pixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(DrawContextTest, TexturedRectIsTintedByTheColour)
{
    const uint8_t pixels[4] = {200, 100, 50, 255};
    Core::BaseTexture* texture = context->CreateTexture(1, u"t", pixels, 1, 1, 32);
    Bind(2, 2);
    const float min[2] = {0, 0}, max[2] = {2, 2}, sourceMin[2] = {0, 0}, sourceMax[2] = {1, 1};
    context->DrawTexturedRect(texture, min, max, sourceMin, sourceMax, Core::Colour(0.5f, 1.0f, 1.0f, 1.0f), 0);
    const auto p = Pixel(1, 1);
    EXPECT_NEAR(p[0], 100, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_NEAR(p[2], 50, 1);
}

struct SpaceCase {
    const char* name;
    int32_t space;
    uint8_t expectedRed;
};

class DrawContextColourSpaceTest : public DrawContextTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(DrawContextColourSpaceTest, GammaTexelIsConvertedForTheDestination)
{
    // sRGB 0.5 gray: linear about 0.214; its ACEScg red stays the same for a gray.
    const uint8_t pixels[4] = {128, 128, 128, 255};
    Core::BaseTexture* texture = context->CreateTexture(1, u"g", pixels, 1, 1, 32);
    Bind(1, 1);
    const float min[2] = {0, 0}, max[2] = {1, 1}, sourceMin[2] = {0, 0}, sourceMax[2] = {1, 1};
    context->DrawTexturedRectInColourSpace(texture, min, max, sourceMin, sourceMax, Core::Colour(1, 1, 1, 1), 0,
                                           GetParam().space);
    EXPECT_NEAR(Pixel(0, 0)[0], GetParam().expectedRed, 1);
}

INSTANTIATE_TEST_SUITE_P(Spaces, DrawContextColourSpaceTest,
                         ::testing::Values(SpaceCase{"AsStored", 0, 128}, SpaceCase{"Linear", 1, 55},
                                           SpaceCase{"ACEScg", 2, 55}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawContextTest, NullTextureDrawsNothing)
{
    Bind(2, 2);
    const float min[2] = {0, 0}, max[2] = {2, 2}, sourceMin[2] = {0, 0}, sourceMax[2] = {1, 1};
    context->DrawTexturedRect(nullptr, min, max, sourceMin, sourceMax, Core::Colour(1, 1, 1, 1), 0);
    EXPECT_EQ(Pixel(1, 1), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(DrawContextTest, SixtyFiveRectanglesCycleThroughTheRing)
{
    Bind(65, 1);
    for (int32_t i = 0; i < 65; ++i) {
        const float min[2] = {float(i), 0}, max[2] = {float(i + 1), 1};
        context->FillRect(min, max, Core::Colour(float(i) / 255.0f, 1.0f, 0.0f, 1.0f), nullptr);
    }
    // Every draw kept its own vertices, the 65th reusing the first buffer.
    EXPECT_EQ(Pixel(0, 0)[0], 0);
    EXPECT_EQ(Pixel(40, 0)[0], 40);
    EXPECT_EQ(Pixel(64, 0)[0], 64);
}

} // namespace
} // namespace Vellamorph::D3D11
