#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Effect/RootTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vellamorph::FXBase {
namespace {

using namespace RootDoubles;

bool InList(const std::vector<Scenegraph::BaseNode*>& list, const Scenegraph::BaseNode* node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

TEST(BaseRootNodeRebuild, TopLevelLinksHangUnderTheSceneRootBesideTheViewportNodes)
{
    RootLayer l;
    DocNode* a = l.AddPlain("A", 0, 100);
    l.root->AddChildLink("A");
    l.Rebuild();
    Scenegraph::BaseNode& root = l.SceneRoot();
    ASSERT_EQ(root.GetNumChildren(), 6u);
    EXPECT_EQ(root.GetChild(0), &l.root->perspectivePivot);
    EXPECT_EQ(root.GetChild(4), &l.root->orbitPivot);
    EXPECT_EQ(root.GetChild(5), a->GetEngineNode());
    EXPECT_TRUE(a->GetEngineNode()->rebuildReachable);
    const auto& frame = l.root->scene.GetFrameNodes();
    EXPECT_TRUE(InList(frame, &l.root->orbitView));
    EXPECT_TRUE(InList(frame, a->GetEngineNode()));
    EXPECT_TRUE(l.root->scene.hierarchyBuilt);
    // Every node of the layer is held once.
    EXPECT_EQ(l.root->heldNodes.size(), 2u);
}

TEST(BaseRootNodeRebuild, SelfConnectionIsWarnedAndLeftUnconnected)
{
    RootLayer l;
    DocNode* a = l.AddPlain("A");
    a->AddInputLinkByGuid("A", "Source");
    TestSupport::LogCapture log;
    l.Rebuild();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].file, "Vellamorph-FX/FXBase/Effect/BaseRootNode");
    EXPECT_EQ(log.records[0].line, 2145);
    EXPECT_EQ(log.records[0].message, "Circular connection detected and removed.");
    EXPECT_EQ(EngineOf<TestEngineNode>(a)->source.GetNumConnections(), 0u);
    EXPECT_EQ(a->GetNumInputLinks(), 1u);
}

TEST(BaseRootNodeRebuild, InputLinksConnectTheSource)
{
    RootLayer l;
    DocNode* a = l.AddPlain("A");
    DocNode* b = l.AddPlain("B");
    a->AddInputLinkByGuid("B", "Source");
    l.Rebuild();
    auto* engine = EngineOf<TestEngineNode>(a);
    ASSERT_EQ(engine->source.GetNumConnections(), 1u);
    EXPECT_EQ(engine->source.GetConnection(0).node, b->GetEngineNode());
}

TEST(BaseRootNodeRebuild, ACycleKeepsTheEdgeMetFirst)
{
    RootLayer l;
    DocNode* a = l.AddPlain("A", 0, 10);
    DocNode* b = l.AddPlain("B", 0, 20);
    l.root->AddChildLink("A");
    l.root->AddChildLink("B");
    a->AddChildLink("B");
    b->AddChildLink("A");
    l.Rebuild();
    EXPECT_TRUE(a->GetEngineNode()->IsChild(b->GetEngineNode()));
    EXPECT_FALSE(b->GetEngineNode()->IsChild(a->GetEngineNode()));
    // A node under two parents keeps both.
    EXPECT_TRUE(l.SceneRoot().IsChild(b->GetEngineNode()));
}

TEST(BaseRootNodeRebuild, NestedGroupsAddTheirOffsetsToTheSortKey)
{
    RootLayer l;
    DocNode* outer = l.Add("G1", 10, 100, nullptr);
    outer->classInfo.classId = BaseRootNode::kGroupClassId;
    auto* inner = new DocNode(nullptr);
    inner->classInfo.classId = BaseRootNode::kGroupClassId;
    inner->SetGuid("G2");
    inner->SetNodeGraphPosition(20, 200);
    outer->AddSubNode(inner);
    inner->Release();
    auto* member = new DocNode(new TestEngineNode());
    member->SetGuid("N");
    member->SetNodeGraphPosition(5, 7);
    inner->AddSubNode(member);
    member->Release();
    l.Rebuild();
    EXPECT_EQ(member->GetEngineNode()->GetSortKeyX(), 35);
    EXPECT_EQ(member->GetEngineNode()->GetSortKeyY(), 20000307);
}

TEST(BaseRootNodeRebuild, OnlyTheFirstSubNodeHangsUnderItsNode)
{
    RootLayer l;
    DocNode* a = l.AddPlain("A", 100, 50);
    auto* first = new Node::ChildNode(a);
    first->uid = "s0";
    first->engineNode = new TestEngineNode();
    first->rect[0] = 3;
    first->rect[1] = 4;
    auto* second = new Node::ChildNode(a);
    second->uid = "s1";
    second->engineNode = new TestEngineNode();
    second->rect[0] = 0;
    second->rect[1] = 0;
    first->childLinks.push_back(ChildLink{"A", "s1"});
    a->AddChildNode(first);
    a->AddChildNode(second);
    a->RebuildChildNodeIndex();
    l.Rebuild();
    Scenegraph::BaseNode* engine = a->GetEngineNode();
    ASSERT_EQ(engine->GetNumChildren(), 1u);
    EXPECT_EQ(engine->GetChild(0), first->engineNode);
    EXPECT_TRUE(first->engineNode->IsChild(second->engineNode));
    EXPECT_EQ(first->engineNode->GetSortKeyX(), 103);
    EXPECT_EQ(first->engineNode->GetSortKeyY(), 54);
}

TEST(BaseRootNodeRebuild, AnUnlinkedCaptureNodeIsProcessedWithItsSources)
{
    RootLayer l;
    DocNode* capture = l.AddPlain("P", 0, 10);
    EngineOf<TestEngineNode>(capture)->capture = true;
    DocNode* source = l.AddPlain("S", 0, 20);
    DocNode* sourceChild = l.AddPlain("SC", 0, 30);
    DocNode* idle = l.AddPlain("U", 0, 40);
    capture->AddInputLinkByGuid("S", "Source");
    source->AddChildLink("SC");
    l.Rebuild();
    EXPECT_TRUE(capture->GetEngineNode()->rebuildNeeded);
    EXPECT_TRUE(source->GetEngineNode()->rebuildNeeded);
    EXPECT_TRUE(sourceChild->GetEngineNode()->rebuildNeeded);
    EXPECT_FALSE(idle->GetEngineNode()->rebuildNeeded);
    const auto& told = EngineOf<TestEngineNode>(source)->connectedTo;
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], capture->GetEngineNode());
}

TEST(BaseRootNodeRebuild, DetachedListHoldsOnlyUnreachedNodesWithoutParents)
{
    RootLayer l;
    DocNode* top = l.AddPlain("D1", 0, 10);
    DocNode* below = l.AddPlain("D2", 0, 20);
    DocNode* reached = l.AddPlain("R", 0, 30);
    top->AddChildLink("D2");
    l.root->AddChildLink("R");
    l.Rebuild();
    const auto& detached = l.root->scene.GetGlobalNodes();
    EXPECT_TRUE(InList(detached, top->GetEngineNode()));
    EXPECT_FALSE(InList(detached, below->GetEngineNode()));
    EXPECT_FALSE(InList(detached, reached->GetEngineNode()));
}

TEST(BaseRootNodeRebuild, ADetachedNodeFedFromTheTreeIsPlacedLast)
{
    RootLayer l;
    DocNode* reached = l.AddPlain("R", 0, 5);
    DocNode* fed = l.AddPlain("X", 0, 10);
    DocNode* free = l.AddPlain("Y", 0, 20);
    l.root->AddChildLink("R");
    fed->AddInputLinkByGuid("R", "Source");
    l.Rebuild();
    const auto& detached = l.root->scene.GetGlobalNodes();
    ASSERT_EQ(detached.size(), 2u);
    EXPECT_EQ(detached[0], free->GetEngineNode());
    EXPECT_EQ(detached[1], fed->GetEngineNode());
    EXPECT_EQ(BaseRootNode::CountOutsideSources(fed->GetEngineNode(), {}), 1u);
    EXPECT_EQ(BaseRootNode::CountOutsideSources(fed->GetEngineNode(), {reached->GetEngineNode()}), 0u);
}

TEST(BaseRootNodeRebuild, ReorderHoldsParentsBackAndFollowsSources)
{
    TestEngineNode a, b, c, outside;
    b.source.AddConnection(&a);
    c.AddChild(&outside);
    std::vector<Scenegraph::BaseNode*> list{&b, &c, &a};
    BaseRootNode::ReorderDetached(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list[2], &c);
    outside.flags &= ~Core::BaseNode::kFlagEnabled;
    BaseRootNode::MarkNeededIfEnabled(&outside);
    EXPECT_FALSE(outside.rebuildNeeded);
    BaseRootNode::MarkNeededIfEnabled(&a);
    EXPECT_TRUE(a.rebuildNeeded);
}

TEST(BaseRootNodeRebuild, WithoutLayerOrSceneNothingChanges)
{
    TestRoot* loose = new TestRoot();
    loose->RebuildGraph();
    EXPECT_EQ(loose->scene.GetRoot().GetNumChildren(), 0u);
    EXPECT_FALSE(loose->scene.hierarchyBuilt);
    loose->Release();

    Layer* layer = new Layer();
    auto* plain = new BaseRootNode();
    layer->AddNode(plain);
    layer->RebuildHierarchy(false, false);
    EXPECT_EQ(plain->GetEngineNode(), nullptr);
    EXPECT_TRUE(plain->heldNodes.empty());
    plain->Release();
    layer->Release();
}

} // namespace
} // namespace Vellamorph::FXBase
