#include "Vellamorph-Scenegraph/Scene.h"

#include "Vellamorph-Scenegraph/CameraNode.h"
#include "Vellamorph-Scenegraph/SceneGetNodeInstancesTraversal.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::Scenegraph {
namespace {

// A scene with a root, a pivot under it and four cameras:
//   root -> A, pivot -> B, C;  root -> D (after the pivot)
// All cameras run from 0 to 100 s unless a case changes them.
struct CameraScene {
    CameraScene()
    {
        scene.GetRoot().endTime = 100.0;
        pivot.endTime = 100.0;
        const char* names[4] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            cams[i].SetName(names[i]);
            cams[i].endTime = 100.0;
        }
        Node& root = scene.GetRoot();
        root.AddChild(&cams[0]);
        root.AddChild(&pivot);
        pivot.AddChild(&cams[1]);
        pivot.AddChild(&cams[2]);
        root.AddChild(&cams[3]);
    }
    Scene scene;
    Node pivot;
    CameraNode cams[4];
};

struct ChoiceCase {
    const char* name;
    float priority[4];
    int32_t viewport[4];
    bool enabled[4];
    int overrideIndex;  // -1 for none
    bool pivotHidden;   // the pivot's range ends before the time asked
    const char* expected;
};

class ScenegraphCameraChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ScenegraphCameraChoiceTest, ChoosesTheFrameCamera)
{
    const ChoiceCase& c = GetParam();
    CameraScene s;
    for (int i = 0; i < 4; ++i) {
        s.cams[i].SetCameraValue(CameraNode::kCameraPriority, c.priority[i]);
        s.cams[i].SetViewportCameraNumber(c.viewport[i]);
        s.cams[i].SetEnabled(c.enabled[i]);
    }
    if (c.overrideIndex >= 0)
        s.scene.cameraOverride = &s.cams[c.overrideIndex];
    if (c.pivotHidden)
        s.pivot.endTime = 5.0;
    BaseCameraNode* chosen = s.scene.GetActiveCamera(10.0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenegraphCameraChoiceTest,
    testing::Values(
        ChoiceCase{"AllEqualFirstDepthFirst", {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, -1, false, "A"},
        ChoiceCase{"HighestPriority", {0, 2, 5, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, -1, false, "C"},
        ChoiceCase{"TieKeepsFirstMet", {0, 3, 3, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, -1, false, "B"},
        ChoiceCase{"NegativePriorities", {-2, -1, -3, -1}, {0, 0, 0, 0}, {1, 1, 1, 1}, -1, false, "B"},
        ChoiceCase{"ViewportCameraNeverWins", {9, 0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}, -1, false, "D"},
        ChoiceCase{"DisabledSkipped", {0, 7, 0, 1}, {0, 0, 0, 0}, {1, 0, 1, 1}, -1, false, "D"},
        ChoiceCase{"OverrideWins", {0, 9, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 3, false, "D"},
        ChoiceCase{"OverrideMayBeAViewportCamera", {0, 9, 0, 0}, {0, 0, 0, 5}, {1, 1, 1, 1}, 3, false, "D"},
        ChoiceCase{"InactiveParentHidesItsCameras", {0, 5, 6, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, -1, true, "D"},
        ChoiceCase{"OnlyViewportCamerasGivesTheDefault", {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 1, 1, 1}, -1, false, "A"},
        ChoiceCase{"NothingEligibleGivesTheDefault", {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, -1, false, "A"}),
    [](const testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST(ScenegraphSceneTest, CameraOutsideItsRangeIsNotChosen)
{
    CameraScene s;
    s.cams[3].SetCameraValue(CameraNode::kCameraPriority, 4.0f);
    s.cams[3].startTime = 20.0;
    s.cams[3].endTime = 30.0;
    EXPECT_STREQ(s.scene.GetActiveCamera(10.0)->GetName(), "A");
    EXPECT_STREQ(s.scene.GetActiveCamera(25.0)->GetName(), "D");
}

TEST(ScenegraphSceneTest, NoCameraAtAll)
{
    Scene scene;
    EXPECT_EQ(scene.GetActiveCamera(0.0), nullptr);
    EXPECT_STREQ(scene.GetRoot().GetName(), "Scene Root");
    EXPECT_STREQ(scene.GetRoot().GetGuid(), "-1");
    EXPECT_FALSE(scene.hierarchyBuilt);
    EXPECT_EQ(scene.cameraOverride, nullptr);
}

TEST(ScenegraphSceneTest, FrameNodesSortByYThenX)
{
    Scene scene;
    BaseNode a, b, c, d;
    a.SetName("A");
    b.SetName("B");
    c.SetName("C");
    d.SetName("D");
    a.SetSortKey(0, 10);
    b.SetSortKey(0, 5);
    c.SetSortKey(7, 5);
    d.SetSortKey(-7, 5);
    for (BaseNode* n : {&a, &b, &c, &d})
        scene.AddFrameNode(n);
    scene.SortFrameNodes();
    std::string order;
    for (BaseNode* n : scene.GetFrameNodes())
        order += n->GetName();
    EXPECT_EQ(order, "DBCA");
    scene.ClearFrameNodes();
    EXPECT_TRUE(scene.GetFrameNodes().empty());
}

TEST(ScenegraphSceneTest, DetachedListAppendsAndClears)
{
    Scene scene;
    BaseNode a, b;
    scene.AddGlobalNode(&a);
    scene.AddGlobalNode(&b);
    ASSERT_EQ(scene.GetGlobalNodes().size(), 2u);
    EXPECT_EQ(scene.GetGlobalNodes()[1], &b);
    scene.ClearGlobalNodes();
    EXPECT_TRUE(scene.GetGlobalNodes().empty());
}

class ContinuousNode : public BaseNode {
public:
    bool NeedsContinuousRendering() override { return answer; }
    bool answer = false;
};

TEST(ScenegraphSceneTest, StateQueryAsksTheFrameNodes)
{
    Scene scene;
    ContinuousNode n;
    scene.AddFrameNode(&n);
    EXPECT_FALSE(scene.NeedsContinuousRendering());
    n.answer = true;
    EXPECT_TRUE(scene.NeedsContinuousRendering());
}

TEST(ScenegraphSceneTest, InstancesOfANodeUnderTwoParents)
{
    Scene scene;
    Node& root = scene.GetRoot();
    Node left, right, shared;
    for (Node* n : {&root, &left, &right, &shared})
        n->endTime = 100.0;
    left.SetChannelValue(Node::kPositionX, -1.0f);
    right.SetChannelValue(Node::kPositionX, 1.0f);
    shared.SetChannelValue(Node::kPositionY, 2.0f);
    root.AddChild(&left);
    root.AddChild(&right);
    left.AddChild(&shared);
    right.AddChild(&shared);
    root.EvaluateHierarchy(nullptr, 0.0);  // leaves the world matrix of the last path

    SceneGetNodeInstancesTraversal traversal(&shared);
    EXPECT_EQ(traversal.GetTarget(), nullptr);  // under the scene root: no target
    scene.Traverse(traversal, 3.0);
    ASSERT_EQ(traversal.GetResultCount(), 2u);
    EXPECT_EQ(traversal.results[0].parent, &left);
    EXPECT_EQ(traversal.results[1].parent, &right);
    EXPECT_EQ(traversal.results[0].time, 3.0);
    EXPECT_EQ(traversal.results[0].parentLocal[3][0], -1.0f);
    EXPECT_EQ(traversal.results[1].parentLocal[3][0], 1.0f);
    EXPECT_EQ(traversal.results[1].local[3][1], 2.0f);
}

} // namespace
} // namespace Vellamorph::Scenegraph
