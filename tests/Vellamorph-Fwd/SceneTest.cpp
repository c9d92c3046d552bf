#include "Vellamorph-Fwd/Scene.h"

#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-Fwd/ObjectBakeLightingNode.h"
#include "Vellamorph-Scenegraph/CameraNode.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::Fwd {
namespace {

constexpr uint32_t kRGBA8 = 28;

struct ClearCase {
    const char* name;
    int32_t compositeMode;
    uint8_t clearAll;
    bool cleared;  // else the target keeps its blue
};

class FwdSceneRenderTest : public TestSupport::D3D11DeviceTest,
                           public testing::WithParamInterface<ClearCase> {};

TEST_P(FwdSceneRenderTest, ClearsTheCurrentTargetToTheBackground)
{
    const ClearCase& c = GetParam();
    auto* target = new D3D11::RenderTarget();
    ASSERT_TRUE(target->Create(4, 2, kRGBA8, 1));
    target->Clear(0xFF0000FF);  // opaque blue
    device->PushRenderTargets(&target, 1, nullptr, false);

    Scene scene(true);
    scene.compositeMode = c.compositeMode;
    scene.clearAll = c.clearAll;
    scene.backgroundColour = Core::Colour(1.0f, 0.5f, 0.0f, 0.25f);
    RenderContext context;
    context.time = 1.0;
    scene.Render(context, false);

    device->PopRenderTargets();
    const std::vector<uint8_t> bytes = ReadTexture(target->GetTexture()->GetTexture(), 4, 2, kRGBA8, 4);
    target->Release();
    ASSERT_EQ(bytes.size(), 32u);
    const uint8_t expected[4] = {static_cast<uint8_t>(c.cleared ? 255 : 0), static_cast<uint8_t>(c.cleared ? 128 : 0),
                                 static_cast<uint8_t>(c.cleared ? 0 : 255), static_cast<uint8_t>(c.cleared ? 64 : 255)};
    for (size_t i = 0; i < 8; ++i)
        for (size_t ch = 0; ch < 4; ++ch)
            EXPECT_EQ(bytes[i * 4 + ch], expected[ch]) << "pixel " << i << " channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Modes, FwdSceneRenderTest,
                         testing::Values(ClearCase{"NormalWithClear", 0, 1, true},
                                         ClearCase{"AlphaBlendWithClear", 2, 1, true},
                                         ClearCase{"NoClearFlag", 0, 0, false},
                                         ClearCase{"DoNotRender", 9, 1, false},
                                         ClearCase{"OverTarget7", 7, 1, false},
                                         ClearCase{"OverTarget10", 10, 1, false}),
                         [](const testing::TestParamInfo<ClearCase>& i) { return std::string(i.param.name); });

TEST(FwdSceneTest, RenderWithoutADeviceStillSetsUpTheFrame)
{
    Scene scene(false);
    scene.clearAll = 1;
    Scenegraph::Node& root = scene.GetRoot();
    root.endTime = 100.0;
    Scenegraph::CameraNode low, high;
    low.endTime = high.endTime = 100.0;
    high.SetCameraValue(Scenegraph::CameraNode::kCameraPriority, 2.0f);
    high.SetChannelValue(Scenegraph::Node::kPositionZ, -4.0f);
    root.AddChild(&low);
    root.AddChild(&high);

    RenderContext context;
    context.time = 2.5;
    context.renderRect[2] = 160;
    context.renderRect[3] = 90;
    scene.Render(context, true);
    EXPECT_EQ(context.camera, &high);
    EXPECT_EQ(context.frameTime, 2.5);
    EXPECT_EQ(context.timeValue, 2.5f);
    EXPECT_NEAR(context.projection[0][0], 1.8f, 1e-5f);  // zoom 3.2 at 16:9
    EXPECT_NEAR(context.projection[1][1], 3.2f, 1e-5f);
    EXPECT_EQ(context.eyePosition.z, -4.0f);
    EXPECT_FLOAT_EQ(context.cameraFar, 200.0f);
    EXPECT_EQ(scene.GetActiveCamera(2.5), &high);

    // Blend mode 9 renders nothing: no camera is set up.
    scene.compositeMode = Scene::kCompositeDoNotRender;
    scene.Render(context, false);
    EXPECT_EQ(context.camera, nullptr);
    EXPECT_EQ(context.timeValue, 2.5f);
}

// Records the order in which nodes reset and the render modes they receive.
class RecordingNode : public Scenegraph::BaseNode {
public:
    RecordingNode(const char* name, std::string& log) : m_log(log) { SetName(name); }
    void ResetHierarchyState(Scenegraph::BaseNode* parent) override
    {
        m_log += GetName();
        Scenegraph::BaseNode::ResetHierarchyState(parent);
    }
    void SetRenderMode(int32_t mode) override { lastMode = mode; }
    int32_t lastMode = -1;

private:
    std::string& m_log;
};

TEST(FwdSceneTest, HierarchyResetVisitsDetachedNodesThenTheRoot)
{
    std::string log;
    Scene scene(true);
    RecordingNode underRoot("R", log), detachedA("A", log), detachedB("B", log), belowA("a", log);
    scene.GetRoot().AddChild(&underRoot);
    detachedA.AddChild(&belowA);
    scene.AddGlobalNode(&detachedA);
    scene.AddGlobalNode(&detachedB);
    scene.ResetHierarchyState();
    EXPECT_EQ(log, "AaBR");
}

TEST(FwdSceneTest, RefinementAndAccumulationResets)
{
    std::string log;
    Scene scene(true);
    RecordingNode detached("D", log);
    scene.AddGlobalNode(&detached);
    scene.refinementLevel = 3;
    scene.accumulatedSamples = 5;
    scene.ResetRefinement(2);
    EXPECT_EQ(scene.refinementLevel, 3);
    EXPECT_EQ(scene.accumulatedSamples, 5u);
    EXPECT_EQ(detached.lastMode, 2);
    scene.ResetRefinement(0);
    EXPECT_EQ(scene.refinementLevel, 0);
    EXPECT_EQ(scene.accumulatedSamples, 0u);
    EXPECT_EQ(detached.lastMode, 0);
    scene.refinementLevel = 1;
    scene.accumulatedSamples = 1;
    scene.Reset();
    EXPECT_EQ(scene.refinementLevel, 0);
    EXPECT_EQ(scene.accumulatedSamples, 0u);
}

TEST(FwdSceneTest, ConstructionDefaults)
{
    Scene scene(true);
    EXPECT_TRUE(scene.IsLayerRoot());
    EXPECT_FALSE(Scene(false).IsLayerRoot());
    EXPECT_STREQ(scene.GetRoot().GetName(), "Scene Root");
    EXPECT_EQ(scene.backgroundColour, Core::Colour(0, 0, 0, 1));
    EXPECT_EQ(scene.compositeMode, 0);
    EXPECT_EQ(scene.clearAll, 0);
    EXPECT_STREQ(scene.CompositionAlpha().GetName(), "Composition Alpha");
    EXPECT_EQ(scene.CompositionAlpha().value, 1.0f);
    EXPECT_STREQ(scene.BackdropGlow().GetName(), "Backdrop Glow");
    EXPECT_STREQ(scene.BackdropEmissiveness().GetName(), "Backdrop Emissiveness");
}

TEST(FwdRenderContextTest, ResetKeepsTheFrameRequest)
{
    RenderContext context;
    context.time = 4.0;
    context.documentTime = 9.0;
    context.deltaTime = 0.04;
    context.viewport[2] = 640;
    context.nodeTime = 3.0;
    context.cameraFar = 5.0f;
    context.view[3][0] = 7.0f;
    Scenegraph::CameraNode camera;
    context.camera = &camera;
    context.Reset();
    EXPECT_EQ(context.time, 4.0);
    EXPECT_EQ(context.documentTime, 9.0);
    EXPECT_EQ(context.deltaTime, 0.04);
    EXPECT_EQ(context.viewport[2], 640);
    EXPECT_EQ(context.nodeTime, 0.0);
    EXPECT_EQ(context.cameraFar, 1000.0f);
    EXPECT_EQ(context.view, Core::Matrix44());
    EXPECT_EQ(context.camera, nullptr);
}

TEST(FwdObjectBakeLightingNodeTest, KindCarriesItsPrime)
{
    ObjectBakeLightingNode node;
    EXPECT_TRUE(node.IsKindOf(1483));
    EXPECT_TRUE(node.IsKindOf(Scenegraph::Kind::kNode));
    EXPECT_FALSE(node.IsKindOf(Scenegraph::Kind::kCamera));
}

} // namespace
} // namespace Vellamorph::Fwd
