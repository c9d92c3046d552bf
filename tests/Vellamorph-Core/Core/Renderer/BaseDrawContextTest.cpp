#include "Vellamorph-Core/Core/Renderer/BaseDrawContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph::Core;

namespace {

// Records the fills; every other drawing operation draws nothing.
class TestDrawContext : public BaseDrawContext {
public:
    struct Fill {
        float min[2], max[2];
        Colour colour;
        BaseTexture* composite;
    };
    void FillRect(const float min[2], const float max[2], const Colour& colour, BaseTexture* composite) override
    {
        fills.push_back({{min[0], min[1]}, {max[0], max[1]}, colour, composite});
    }
    void FillRectBlend(const float*, const float*, const Colour&, int32_t, BaseTexture*, bool) override {}
    void FillRectAtDepth(const float*, const float*, const Colour&) override {}
    void DrawLines(const float*, uint32_t, const Colour&, bool) override {}
    void DrawRect(const float*, const float*, const Colour&) override {}
    void DrawThickLineStrip(const float*, uint32_t, const Colour&, float) override {}
    void FillPolygon(const float*, uint32_t, const Colour&) override {}
    void DrawSDFText(const char*, int32_t, const char*, const float*, float, const Colour&, float) override {}
    int32_t MeasureSDFText(const char*, int32_t, const char*) override { return 0; }
    void DrawText(const char*, float, uint32_t, const float*, uint32_t, uint32_t, int32_t) override {}
    void DrawNodeIcon(int32_t, const float*, const float*, uint32_t, float, bool) override {}
    void DrawNodeElement(int32_t, const float*, uint32_t, int32_t, bool, uint32_t, int32_t, int32_t, bool, int32_t,
                         float, const uint32_t*, int32_t, int32_t, bool) override
    {
    }
    IntRect GetNodeElementRect(int32_t, int32_t, const float*, int32_t, int32_t, uint32_t, bool) override
    {
        return {};
    }
    float MeasureTextWidth(const char*, float, uint32_t, int32_t) override { return 0; }
    float MeasureTextHeight(const char*, float, uint32_t, int32_t) override { return 0; }
    void DrawLines3D(const float*, uint32_t, const Colour&) override {}
    void DrawConnector(const float*, uint32_t, const Colour&, float, float, bool) override {}
    void DrawDashedLine(const float*, const float*, const Colour&, float) override {}
    void DrawDashedLinePattern(const float*, const float*, const Colour&, float, float, float) override {}
    void DrawLineBand(const float*, const float*, const Colour&) override {}
    void DrawDashedRoundedRect(const float*, const float*, const Colour&, float, float) override {}
    void FillRoundedRect(const float*, const float*, const Colour&, float, int32_t, uint32_t, float, float,
                         float) override
    {
    }
    void DrawRoundedRect(const float*, const float*, float, const Colour&, float, int32_t, uint32_t, float) override {}
    BaseTexture* FindTexture(const std::u16string&) override { return nullptr; }
    BaseTexture* FindTextureById(int32_t) override { return nullptr; }
    BaseTexture* FindDynamicTexture(const std::u16string&) override { return nullptr; }
    BaseTexture* CreateTexture(int32_t, const std::u16string&, const void*, uint32_t, uint32_t, int32_t) override
    {
        return nullptr;
    }
    BaseTexture* UpdateDynamicTexture(int32_t, const std::u16string&, const void*, uint32_t, uint32_t, int32_t,
                                      uint32_t) override
    {
        return nullptr;
    }
    void DrawTexturedRect(BaseTexture*, const float*, const float*, const float*, const float*, const Colour&,
                          int32_t) override
    {
    }
    void DrawTexturedRectInColourSpace(BaseTexture*, const float*, const float*, const float*, const float*,
                                       const Colour&, int32_t, int32_t) override
    {
    }
    void DrawTexturedRectWithAlpha(BaseTexture*, BaseTexture*, const float*, const float*, const float*, const float*,
                                   const Colour&, int32_t) override
    {
    }
    void DrawWaveform(const SoundAnalysisBuffer&, int64_t, int64_t, int64_t, const float*, const float*,
                      const Colour&, bool) override
    {
    }

    std::vector<Fill> fills;
};

struct Ref {
    TestDrawContext* context = new TestDrawContext;
    ~Ref() { context->Release(); }
    TestDrawContext* operator->() { return context; }
};

TEST(BaseDrawContext, StartsWithIdentityTransforms)
{
    Ref dc;
    EXPECT_EQ(dc->m_view, Matrix44());
    EXPECT_EQ(dc->m_projection, Matrix44());
    EXPECT_EQ(dc->GetRefCount(), 1);
    int32_t l = 1, t = 2, r = 3, b = 4;
    dc->SetScissorRect(10, 10, 20, 20);
    dc->GetScissorRect(l, t, r, b);
    EXPECT_EQ(l, 1);  // the base keeps no scissor rectangle
}

TEST(BaseDrawContext, GradientFallsBackToAFillInTheTopColour)
{
    Ref dc;
    const float min[2] = {1, 2}, max[2] = {3, 4};
    dc->FillRectGradient(min, max, Colour(1, 0, 0, 1), Colour(0, 0, 1, 1));
    ASSERT_EQ(dc->fills.size(), 1u);
    EXPECT_EQ(dc->fills[0].min[0], 1.0f);
    EXPECT_EQ(dc->fills[0].max[1], 4.0f);
    EXPECT_EQ(dc->fills[0].colour, Colour(1, 0, 0, 1));
    EXPECT_EQ(dc->fills[0].composite, nullptr);
    dc->DrawNodeBar(IntRect{0, 0, 10, 10}, 0xFFFFFFFF, true, true, false);
    EXPECT_EQ(dc->fills.size(), 1u);
}

struct ScreenCase {
    const char* name;
    int32_t x, y, width, height;
    float px, py;
    float clipX, clipY;
};

class ScreenTransformTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTransformTest, MapsPixelsToClipSpace)
{
    const auto& c = GetParam();
    Ref dc;
    dc->SetScreenTransform(c.x, c.y, c.width, c.height);
    Vector3 out;
    Matrix44::TransformPoint(out, Vector3{c.px, c.py, 0.0f}, dc->m_projection);
    EXPECT_NEAR(out.x, c.clipX, 1e-5f);
    EXPECT_NEAR(out.y, c.clipY, 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, ScreenTransformTest,
    ::testing::Values(ScreenCase{"TopLeft", 0, 0, 1920, 1080, 0, 0, -1, 1},
                      ScreenCase{"Centre", 0, 0, 1920, 1080, 960, 540, 0, 0},
                      ScreenCase{"BottomRight", 0, 0, 1920, 1080, 1920, 1080, 1, -1},
                      ScreenCase{"OffsetCorner", 100, 50, 200, 100, 100, 50, -1, 1},
                      ScreenCase{"OffsetQuarter", 100, 50, 200, 100, 150, 75, -0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BaseDrawContext, EmptyScreenRectangleKeepsTheTransform)
{
    Ref dc;
    dc->SetScreenTransform(0, 0, 640, 480);
    const Matrix44 before = dc->m_projection;
    dc->SetScreenTransform(0, 0, 0, 480);
    EXPECT_EQ(dc->m_projection, before);
}

} // namespace
