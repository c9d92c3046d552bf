#include "Vellamorph-Core/Core/System/CollectConnectedNodeGuids.h"

#include "FXBaseDoubles.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using Vellamorph::Core::CollectConnectedNodeGuids;
using Vellamorph::FXBase::Layer;
using Vellamorph::FXBase::Node;
using Vellamorph::TestSupport::LogCapture;
using Guids = std::vector<std::string>;

namespace {

// The script method's call: parent pass off, the node itself excluded.
Guids Embed(Node* node, Layer& layer, Guids guids = {})
{
    CollectConnectedNodeGuids(guids, node, layer, false, node);
    return guids;
}

} // namespace

TEST(CollectConnectedNodeGuidsTest, NodeWithoutLinksLeavesTheListUnchanged)
{
    Layer layer;
    Node* a = layer.Add("A");
    EXPECT_EQ(Embed(a, layer, {"X"}), Guids{"X"});
    Layer empty;
    EXPECT_EQ(Embed(a, empty), Guids{});
}

TEST(CollectConnectedNodeGuidsTest, ChildrenDepthFirstWithoutTheNodeItself)
{
    Layer layer;
    Node* a = layer.Add("A");
    Node* b = layer.Add("B", false);
    layer.Add("C", false);
    layer.Add("D", false);
    a->childLinks = {{"B"}, {"D"}};
    b->childLinks = {{"C"}};
    EXPECT_EQ(Embed(a, layer), (Guids{"B", "C", "D"}));
}

TEST(CollectConnectedNodeGuidsTest, InputSourceBringsItsTopLevelParent)
{
    Layer layer;
    Node* a = layer.Add("A", false);
    layer.Add("D", false);
    Node* e = layer.Add("E");
    Node* f = layer.Add("F");
    a->inputLinks = {{"D"}};
    e->childLinks = {{"D"}};
    f->childLinks = {{"A"}};  // holds A itself: not searched with the parent pass off at the top
    EXPECT_EQ(Embed(a, layer), (Guids{"D", "E"}));
    // With the parent pass on at the top, F is found too.
    Guids all;
    CollectConnectedNodeGuids(all, a, layer, true, a);
    EXPECT_EQ(all, (Guids{"D", "E", "F"}));
}

TEST(CollectConnectedNodeGuidsTest, ChildLinksComeBeforeInputsBeforeParents)
{
    Layer layer;
    Node* p = layer.Add("P");
    Node* a = layer.Add("A", false);
    layer.Add("C", false);
    layer.Add("I", false);
    p->childLinks = {{"A"}};
    a->childLinks = {{"C"}};
    a->inputLinks = {{"I"}};
    Guids guids;
    CollectConnectedNodeGuids(guids, a, layer, true, a);
    EXPECT_EQ(guids, (Guids{"C", "I", "P"}));
}

TEST(CollectConnectedNodeGuidsTest, WithoutExclusionALinkBackListsTheStartNode)
{
    Layer layer;
    Node* p = layer.Add("P");
    Node* a = layer.Add("A", false);
    p->childLinks = {{"A"}};
    Guids guids;
    CollectConnectedNodeGuids(guids, a, layer, true, static_cast<const Node*>(nullptr));
    EXPECT_EQ(guids, (Guids{"P", "A"}));  // found again through P's child link
}

TEST(CollectConnectedNodeGuidsTest, NodesThatCannotBeEmbeddedAreNeitherListedNorPassed)
{
    Layer layer;
    Node* a = layer.Add("A");
    Node* renderer = layer.Add("R", false, false);
    layer.Add("Behind", false);
    layer.Add("Ok", false);
    a->childLinks = {{"R"}, {"Ok"}};
    renderer->childLinks = {{"Behind"}};
    EXPECT_EQ(Embed(a, layer), Guids{"Ok"});
}

TEST(CollectConnectedNodeGuidsTest, ParentThatCannotBeEmbeddedIsSkipped)
{
    Layer layer;
    Node* root = layer.Add("Root", true, false);
    Node* a = layer.Add("A", false);
    layer.Add("D", false);
    a->inputLinks = {{"D"}};
    root->childLinks = {{"D"}};
    EXPECT_EQ(Embed(a, layer), Guids{"D"});
}

TEST(CollectConnectedNodeGuidsTest, CycleListsEachNodeOnceAndNeverTheExcluded)
{
    Layer layer;
    Node* a = layer.Add("A");
    Node* b = layer.Add("B");
    a->childLinks = {{"B"}};
    b->childLinks = {{"A"}};
    EXPECT_EQ(Embed(a, layer), Guids{"B"});
    // The same through inputs, where the parent pass runs too.
    a->childLinks.clear();
    b->childLinks.clear();
    a->inputLinks = {{"B"}};
    b->inputLinks = {{"A"}};
    EXPECT_EQ(Embed(a, layer), Guids{"B"});
}

TEST(CollectConnectedNodeGuidsTest, TwoLinksToOneNodeListItOnce)
{
    Layer layer;
    Node* a = layer.Add("A");
    layer.Add("B", false);
    a->childLinks = {{"B"}, {"B"}};
    a->inputLinks = {{"B"}};
    EXPECT_EQ(Embed(a, layer), Guids{"B"});
}

TEST(CollectConnectedNodeGuidsTest, ParentHoldingTheNodeTwiceIsListedOnce)
{
    Layer layer;
    Node* e = layer.Add("E");
    Node* a = layer.Add("A", false);
    layer.Add("D", false);
    a->inputLinks = {{"D"}};
    e->childLinks = {{"D"}, {"D"}};
    EXPECT_EQ(Embed(a, layer), (Guids{"D", "E"}));
}

TEST(CollectConnectedNodeGuidsTest, UnknownGuidIsSkippedSilently)
{
    LogCapture log;
    Layer layer;
    Node* a = layer.Add("A");
    layer.Add("B", false);
    a->childLinks = {{"missing"}, {"B"}};
    a->inputLinks = {{"b"}};  // GUIDs compare exactly, case included
    EXPECT_EQ(Embed(a, layer), Guids{"B"});
    EXPECT_TRUE(log.records.empty());
    EXPECT_TRUE(log.output.empty());
}

TEST(CollectConnectedNodeGuidsTest, PresentEntriesCountAsCollected)
{
    Layer layer;
    Node* a = layer.Add("A");
    Node* b = layer.Add("B", false);
    layer.Add("C", false);
    a->childLinks = {{"B"}};
    b->childLinks = {{"C"}};
    EXPECT_EQ(Embed(a, layer, {"B"}), Guids{"B"});  // B is not followed again
}
