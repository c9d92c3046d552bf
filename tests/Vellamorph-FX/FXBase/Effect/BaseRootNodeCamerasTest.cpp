#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Effect/ViewportInteractionHandler.h"
#include "tests/Vellamorph-FX/FXBase/Effect/RootTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace RootDoubles;

TEST(BaseRootNodeCameras, BuiltInViewsAreSetUpAtConstruction)
{
    auto* root = new TestRoot();
    EXPECT_STREQ(root->perspectiveView.GetName(), "Perspective View");
    EXPECT_STREQ(root->orbitPivot.GetName(), "Orbit Camera Pivot");
    EXPECT_EQ(root->leftView.GetViewportCameraNumber(), 2);
    EXPECT_EQ(root->orbitView.GetViewportCameraNumber(), 5);
    EXPECT_TRUE(root->topView.IsOrthographic());
    EXPECT_FALSE(root->perspectiveView.IsOrthographic());
    EXPECT_FLOAT_EQ(root->orbitView.GetCameraChannel(Scenegraph::CameraNode::kZoomFactor).value, 3.2f);
    EXPECT_FLOAT_EQ(root->frontView.GetNearClip(), -2000.0f);
    EXPECT_FLOAT_EQ(root->leftView.GetChannel(Scenegraph::Node::kRotationHeading).value, -1.5707964f);
    EXPECT_TRUE(root->perspectivePivot.IsChild(&root->perspectiveView));
    EXPECT_TRUE(root->orbitPivot.IsChild(&root->orbitView));
    EXPECT_DOUBLE_EQ(root->orbitView.endTime, 10000000.0);
    root->Release();
}

class CameraChoice : public ::testing::Test {
protected:
    CameraChoice()
    {
        low = l.AddCamera("LOW", 0, 10);
        high = l.AddCamera("HIGH", 0, 50);
        l.root->AddChildLink("HIGH");
        l.root->AddChildLink("LOW");
        l.Rebuild();
    }
    RootLayer l;
    DocNode* low;
    DocNode* high;
};

TEST_F(CameraChoice, CamerasAreOrderedByNodeGraphHeight)
{
    const std::vector<Node*> cameras = l.root->CollectCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], low);
    EXPECT_EQ(cameras[1], high);
    PropertyQuery q(PropertyQuery::kEnumItems, l.root->PropertyManager::FindProperty("Attributes", "Current Camera"));
    ASSERT_TRUE(l.root->GetPropertyUI(q));
    ASSERT_EQ(q.enumItems.count, 8u);
    EXPECT_EQ(q.enumItems[6].value, 5);
    EXPECT_EQ(q.enumItems[6].label, "LOW");
    EXPECT_EQ(q.enumItems[7].label, "HIGH");
}

struct ChoiceRow {
    int32_t value;
    int32_t expected;  // -1 no override, 0..4 built-in, 5 LOW, 6 HIGH
};

class CameraChoiceRows : public CameraChoice, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(CameraChoiceRows, CurrentCameraSelectsTheOverride)
{
    SetProperty(l.root, "Attributes", "Current Camera", std::to_string(GetParam().value));
    const Scenegraph::BaseCameraNode* expected = nullptr;
    switch (GetParam().expected) {
    case 0: expected = &l.root->perspectiveView; break;
    case 4: expected = &l.root->orbitView; break;
    case 5: expected = EngineOf<Scenegraph::BaseCameraNode>(low); break;
    case 6: expected = EngineOf<Scenegraph::BaseCameraNode>(high); break;
    default: break;
    }
    EXPECT_EQ(l.root->scene.cameraOverride, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CameraChoiceRows,
                         ::testing::Values(ChoiceRow{-1, -1}, ChoiceRow{0, 0}, ChoiceRow{4, 4}, ChoiceRow{5, 5},
                                           ChoiceRow{6, 6}, ChoiceRow{99, 6}),
                         [](const ::testing::TestParamInfo<ChoiceRow>& info) {
                             return "Value" + std::to_string(info.param.value + 1);
                         });

TEST(BaseRootNodeCameras, PlayingCameraIsTheScenesChoiceAndNeverABuiltInView)
{
    Document document;
    RootLayer l;
    DocNode* cam = l.AddCamera("CAM", 0, 10);
    cam->m_timeSegmentEnabled = false;  // active at every time
    l.root->m_timeSegmentEnabled = false;
    l.root->AddChildLink("CAM");
    l.Rebuild();
    SetProperty(l.root, "Attributes", "Current Camera", "-1");
    EXPECT_EQ(l.root->scene.cameraOverride, nullptr);
    Scenegraph::BaseCameraNode* active = l.root->GetActiveCamera();
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->GetName(), "CAM");
}

TEST(BaseRootNodeCameras, HiddenSubtreesAndLightingBakesHideTheirCameras)
{
    RootLayer l;
    DocNode* hidden = l.AddPlain("H", 0, 10);
    hidden->SetVisibleFlag(false);
    l.AddCamera("UNDER-HIDDEN", 0, 20);
    l.Add("BAKE", 0, 30, new BakeEngineNode());
    l.AddCamera("IN-BAKE", 0, 40);
    DocNode* shown = l.AddCamera("SHOWN", 0, 50);
    l.root->AddChildLink("H");
    l.root->AddChildLink("BAKE");
    l.root->AddChildLink("SHOWN");
    hidden->AddChildLink("UNDER-HIDDEN");
    l.layer->FindNodeByGuid("BAKE")->AddChildLink("IN-BAKE");
    l.Rebuild();
    const std::vector<Node*> cameras = l.root->CollectCameras();
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0], shown);
}

TEST(BaseRootNodeCameras, EqualHeightsAreOrderedByX)
{
    RootLayer l;
    DocNode* right = l.AddCamera("RIGHT", 300, 10);
    DocNode* left = l.AddCamera("LEFT", 100, 10);
    DocNode* above = l.AddCamera("ABOVE", 900, 5);
    l.root->AddChildLink("RIGHT");
    l.root->AddChildLink("LEFT");
    l.root->AddChildLink("ABOVE");
    const std::vector<Node*> cameras = l.root->CollectCameras();
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[0], above);
    EXPECT_EQ(cameras[1], left);
    EXPECT_EQ(cameras[2], right);
}

TEST(BaseRootNodeCameras, SetCurrentCameraByGuidWritesTheCandidatePosition)
{
    RootLayer l;
    l.AddCamera("A", 0, 10);
    l.AddCamera("B", 0, 20);
    l.root->AddChildLink("A");
    l.root->AddChildLink("B");
    l.root->SetCurrentCameraByGuid("B");
    EXPECT_EQ(l.root->currentCamera, 6);
    l.root->SetCurrentCameraByGuid("nothing");
    EXPECT_EQ(l.root->currentCamera, -1);
}

TEST(BaseRootNodeCameras, FramingANonTransformNodeMovesTheOrbitPivot)
{
    Document document;
    RootLayer l;
    DocNode* target = l.Add("T", 0, 10, new Scenegraph::BaseNode());
    target->GetEngineNode()->WorldMatrix()[3][0] = 1.0f;
    target->GetEngineNode()->WorldMatrix()[3][1] = 2.0f;
    target->GetEngineNode()->WorldMatrix()[3][2] = 3.0f;
    l.Rebuild();
    SetProperty(l.root, "Attributes", "Current Camera", "4");
    SetProperty(l.root, "Perspective Camera", "Current Camera Focus Node", "T");
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Orbit Camera Position X"), 1.0f);
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Orbit Camera Position Y"), 2.0f);
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Orbit Camera Position Z"), 3.0f);
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Orbit Camera Distance"), 15.0f);
    EXPECT_EQ(l.root->focusNode, "");
}

TEST(BaseRootNodeCameras, FramingAPointSizedTransformNodeGivesDistanceOne)
{
    Document document;
    RootLayer l;
    DocNode* target = l.AddPlain("T", 0, 10);
    target->GetEngineNode()->WorldMatrix()[3][0] = 4.0f;
    l.Rebuild();
    SetProperty(l.root, "Attributes", "Current Camera", "0");
    // The perspective view looks along +Z until it is turned.
    l.root->perspectiveView.ComputeLocalTransform(nullptr);
    SetProperty(l.root, "Perspective Camera", "Current Camera Focus Node", "T");
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Perspective Camera Position X"), 4.0f);
    EXPECT_FLOAT_EQ(NumberValue(l.root, "Perspective Camera", "Perspective Camera Position Z"), -1.0f);
}

TEST(BaseRootNodeCameras, PrepareRenderCopiesTheViewportState)
{
    RootLayer l;
    SetProperty(l.root, "Perspective Camera", "Orbit Camera Distance", "7");
    SetProperty(l.root, "Perspective Camera", "Up Camera Zoom", "0.5");
    RenderContext frame;
    l.root->PrepareRender(frame);
    EXPECT_FLOAT_EQ(l.root->orbitView.GetChannel(Scenegraph::Node::kPositionZ).value, -7.0f);
    EXPECT_FLOAT_EQ(l.root->topView.GetCameraChannel(Scenegraph::CameraNode::kZoomFactor).value, 0.5f);
    EXPECT_FLOAT_EQ(l.root->orbitPivot.GetChannel(Scenegraph::Node::kRotationHeading).value, 0.785398f);
    EXPECT_TRUE(l.root->orbitView.frameActive);
    EXPECT_FALSE(l.root->perspectivePivot.frameActive);
}

TEST(BaseRootNodeCameras, RebuildRunsEveryFrameOnlyForTheFirstThree)
{
    RootLayer l;
    RenderContext frame;
    frame.localTime = 600.0;
    for (int i = 0; i < 3; ++i) {
        l.root->PrepareRender(frame);
        l.root->RenderExtras(frame);
    }
    EXPECT_EQ(l.root->renderedFrames, 3);
    EXPECT_DOUBLE_EQ(l.root->lastRenderTime, 6.0);  // 100 ticks per second without a document
    DocNode* late = l.AddPlain("LATE", 0, 10);
    l.root->AddChildLink("LATE");
    l.root->PrepareRender(frame);
    EXPECT_FALSE(l.SceneRoot().IsChild(late->GetEngineNode()));
    l.root->rebuildPending = true;
    l.root->PrepareRender(frame);
    EXPECT_TRUE(l.SceneRoot().IsChild(late->GetEngineNode()));
    EXPECT_FALSE(l.root->rebuildPending);
}

TEST(BaseRootNodeCameras, SceneResetRequestsKeepTheSmallestLevel)
{
    auto* root = new TestRoot();
    EXPECT_EQ(root->pendingSceneReset, -1);
    root->RequestSceneReset(1);
    EXPECT_EQ(root->pendingSceneReset, 1);
    root->RequestSceneReset(0);
    EXPECT_EQ(root->pendingSceneReset, 0);
    root->RequestSceneReset(1);
    EXPECT_EQ(root->pendingSceneReset, 0);
    root->Release();
}

TEST(BaseRootNodeCameras, EngineLookupsByGuid)
{
    RootLayer l;
    DocNode* cam = l.AddCamera("CAM", 0, 0);
    DocNode* plain = l.AddPlain("P", 0, 0);
    EXPECT_EQ(l.root->GetEngineNodeByGuid("CAM"), cam->GetEngineNode());
    EXPECT_EQ(l.root->GetEngineNodeByGuid("none"), nullptr);
    EXPECT_EQ(l.root->GetEngineNodeOfLink("P", ""), plain->GetEngineNode());
    EXPECT_EQ(l.root->GetEngineNodeOfLink("P", "missing"), nullptr);
    EXPECT_TRUE(BaseRootNode::IsCameraNode(cam));
    EXPECT_FALSE(BaseRootNode::IsCameraNode(plain));
    EXPECT_EQ(l.root->GetEngineNode(), &l.SceneRoot());
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(BaseRootNodeViewport, PointerOperationsGoToTheInteractionObject)
{
    auto* root = new RootDoubles::TestRoot();
    ASSERT_NE(root->GetViewportInteraction(), nullptr);
    EXPECT_EQ(root->GetViewportInteraction()->GetOwner(), root);
    EXPECT_EQ(root->GetViewportPointer(), std::make_pair(0.0f, 0.0f));
    root->ViewportPointerMove(0, nullptr, 0.5f, -0.25f);
    EXPECT_EQ(root->GetViewportPointer(), std::make_pair(0.5f, -0.25f));
    EXPECT_EQ(root->ViewportPointerHover(0, nullptr, 0.0f, 0.0f), 0xFFFFu);
    root->SetViewportSize(640, 360);
    int32_t w = 0, h = 0;
    root->GetViewportInteraction()->GetViewportSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    root->Release();
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(BaseRootNodeFrame, PushStateGivesTheSceneRootTheRootsRangeAndVisibility)
{
    RootDoubles::RootLayer l;
    auto* segment = new TimeSegment();
    segment->SetEnd(1200, false);
    segment->SetStart(600, false);
    l.root->m_time.AddSegment(segment);
    l.root->SetVisibleFlag(false);
    FrameUpdate update;
    l.root->PushStateToEngineNode(update);
    EXPECT_DOUBLE_EQ(l.SceneRoot().startTime, 6.0);  // 100 ticks per second without a document
    EXPECT_DOUBLE_EQ(l.SceneRoot().endTime, 12.0);
    EXPECT_FALSE(l.SceneRoot().IsEnabled());
    l.root->SetVisibleFlag(true);
    l.root->PushStateToEngineNode(update);
    EXPECT_TRUE(l.SceneRoot().IsEnabled());
}

} // namespace
} // namespace Vellamorph::FXBase
