#include "Vellamorph-Scenegraph/BaseNode.h"

#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Scenegraph/CameraNode.h"
#include "Vellamorph-Scenegraph/ClonePlacementOrientationNode.h"
#include "Vellamorph-Scenegraph/LightNode.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace Vellamorph::Scenegraph {
namespace {

TEST(ScenegraphBaseNodeTest, GuidCopyIsBoundedAndTerminated)
{
    BaseNode node;
    node.SetGuid("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_STREQ(node.GetGuid(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    node.SetGuid(std::string(100, 'A'));
    EXPECT_EQ(std::string(node.GetGuid()), std::string(39, 'A'));
    node.SetGuid("");
    EXPECT_STREQ(node.GetGuid(), "");
}

TEST(ScenegraphBaseNodeTest, NewNodeHasNoValueLinkAndListsNothing)
{
    BaseNode node;
    EXPECT_EQ(node.valueLink, 0);
    EXPECT_EQ(node.stateFlags2, 0u);
    std::vector<Core::NodeInput*> inputs;
    node.GetNodeInputs(inputs);
    EXPECT_TRUE(inputs.empty());
    std::vector<BaseNode::OutputConnector> outputs;
    EXPECT_EQ(node.GetOutputConnectors(outputs), 0u);
    EXPECT_EQ(node.flags, 0x809u);
}

// Children and parents as name lists, for compact expectations.
std::string Names(const BaseNode& node, bool parents)
{
    std::string out;
    const uint32_t n = parents ? node.GetNumParents() : node.GetNumChildren();
    for (uint32_t i = 0; i < n; ++i) {
        const BaseNode* other = parents ? node.GetParent(i) : node.GetChild(i);
        out += (i ? "," : "") + std::string(other ? other->GetName() : "null");
    }
    return out;
}

std::unique_ptr<BaseNode> Named(const char* name, int32_t x = 0, int32_t y = 0)
{
    auto node = std::make_unique<BaseNode>();
    node->SetName(name);
    node->SetSortKey(x, y);
    return node;
}

TEST(ScenegraphBaseNodeTest, AddChildListsOnceAndRecordsTheParentOnce)
{
    auto a = Named("A");
    auto b = Named("B");
    auto c = Named("C");
    a->AddChild(b.get());
    a->AddChild(c.get());
    a->AddChild(b.get());
    a->AddChild(nullptr);
    EXPECT_EQ(Names(*a, false), "B,C");
    EXPECT_EQ(Names(*b, true), "A");
    EXPECT_TRUE(a->IsChild(b.get()));
    EXPECT_TRUE(b->IsParent(a.get()));
    EXPECT_FALSE(b->IsDescendant(a.get()));
}

TEST(ScenegraphBaseNodeTest, NodeUnderTwoParentsKeepsBoth)
{
    auto a = Named("A");
    auto b = Named("B");
    auto shared = Named("S");
    a->AddChild(shared.get());
    b->AddChild(shared.get());
    EXPECT_EQ(Names(*shared, true), "A,B");
    a->RemoveChild(shared.get());
    EXPECT_EQ(Names(*shared, true), "B");
    EXPECT_EQ(Names(*a, false), "");
}

TEST(ScenegraphBaseNodeTest, RemoveChildKeepsOrderAndIgnoresStrangers)
{
    auto a = Named("A");
    auto b = Named("B");
    auto c = Named("C");
    auto d = Named("D");
    auto stranger = Named("X");
    a->AddChild(b.get());
    a->AddChild(c.get());
    a->AddChild(d.get());
    TestSupport::LogCapture log;
    a->RemoveChild(stranger.get());
    a->RemoveChild(nullptr);
    EXPECT_EQ(Names(*a, false), "B,C,D");
    a->RemoveChild(c.get());
    EXPECT_EQ(Names(*a, false), "B,D");
    EXPECT_EQ(Names(*c, true), "");
    EXPECT_TRUE(log.records.empty());
}

TEST(ScenegraphBaseNodeTest, ChildListGrowsPastItsInlineRoom)
{
    auto parent = Named("P");
    std::vector<std::unique_ptr<BaseNode>> kids;
    for (int i = 0; i < 40; ++i) {
        kids.push_back(Named(("K" + std::to_string(i)).c_str()));
        parent->AddChild(kids.back().get());
    }
    ASSERT_EQ(parent->GetNumChildren(), 40u);
    EXPECT_STREQ(parent->GetChild(39)->GetName(), "K39");
    parent->RemoveChild(kids[20].get());
    EXPECT_STREQ(parent->GetChild(20)->GetName(), "K21");
    parent->ClearChildren();
    EXPECT_EQ(parent->GetNumChildren(), 0u);
    EXPECT_EQ(kids[0]->GetNumParents(), 1u);  // clearing one side leaves the other alone
}

TEST(ScenegraphBaseNodeTest, MutualChildrenDoNotHangTheWalks)
{
    auto a = Named("A");
    auto b = Named("B");
    a->AddChild(b.get());
    b->AddChild(a.get());
    a->AddChild(b.get());
    EXPECT_EQ(a->GetNumChildren(), 1u);
    EXPECT_EQ(b->GetNumChildren(), 1u);
    TestSupport::LogCapture log;
    EXPECT_EQ(a->FindFirstOfKind(Kind::kCamera), nullptr);
    EXPECT_TRUE(log.Contains("deeper than 1024 levels"));
}

struct KindCase {
    const char* name;
    std::function<std::unique_ptr<BaseNode>()> make;
    uint64_t typeId;
    bool node, camera, light, clonePlacement;
};

class ScenegraphKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(ScenegraphKindTest, TypeIdIsTheProductOfThePrimes)
{
    const KindCase& k = GetParam();
    auto n = k.make();
    EXPECT_EQ(n->GetTypeId(), k.typeId);
    EXPECT_TRUE(n->IsKindOf(1));
    EXPECT_FALSE(n->IsKindOf(0));
    EXPECT_EQ(n->IsKindOf(Kind::kNode), k.node);
    EXPECT_EQ(n->IsKindOf(Kind::kCamera), k.camera);
    EXPECT_EQ(n->IsKindOf(Kind::kLight), k.light);
    EXPECT_EQ(n->IsKindOf(Kind::kClonePlacementOrientation), k.clonePlacement);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ScenegraphKindTest,
    testing::Values(
        KindCase{"BaseNode", [] { return std::make_unique<BaseNode>(); }, 1, false, false, false, false},
        KindCase{"Node", [] { return std::make_unique<Node>(); }, 3, true, false, false, false},
        KindCase{"BaseCamera", [] { return std::make_unique<BaseCameraNode>(); }, 15, true, true, false, false},
        KindCase{"Camera", [] { return std::make_unique<CameraNode>(); }, 15, true, true, false, false},
        KindCase{"Light", [] { return std::make_unique<LightNode>(); }, 87, true, false, true, false},
        KindCase{"ClonePlacement", [] { return std::make_unique<ClonePlacementOrientationNode>(); }, 10401,
                 true, false, false, true}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// Sort keys (x, y) of four children in insertion order, and the expected order of names.
struct SortCase {
    const char* name;
    int32_t keys[4][2];
    const char* expected;
};

class ScenegraphSortChildrenTest : public testing::TestWithParam<SortCase> {};

TEST_P(ScenegraphSortChildrenTest, ChildrenGoTopToBottomThenLeftToRight)
{
    const SortCase& c = GetParam();
    auto parent = Named("P");
    std::vector<std::unique_ptr<BaseNode>> kids;
    const char* names[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        kids.push_back(Named(names[i], c.keys[i][0], c.keys[i][1]));
        parent->AddChild(kids.back().get());
    }
    parent->SortChildren();
    EXPECT_EQ(Names(*parent, false), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScenegraphSortChildrenTest,
    testing::Values(SortCase{"AlreadyOrdered", {{0, 0}, {0, 10}, {0, 20}, {0, 30}}, "A,B,C,D"},
                    SortCase{"ByY", {{0, 30}, {0, 20}, {0, 10}, {0, 0}}, "D,C,B,A"},
                    SortCase{"EqualYByX", {{300, 5}, {100, 5}, {200, 5}, {0, 6}}, "B,C,A,D"},
                    SortCase{"YBeforeX", {{0, 9}, {900, 1}, {-50, 9}, {5, 1}}, "D,B,C,A"},
                    SortCase{"GroupOffsetSortsLast", {{0, 10000005}, {999, 4}, {-999, 9999999}, {0, -3}},
                             "D,B,C,A"}),
    [](const testing::TestParamInfo<SortCase>& i) { return std::string(i.param.name); });

// A node that depends on the nodes it lists.
class DependentNode : public BaseNode {
public:
    void CollectDependencies(std::vector<BaseNode*>& out, std::vector<BaseNode*>&, BaseNode*, int32_t) override
    {
        for (BaseNode* n : dependsOn)
            out.push_back(n);
    }
    std::vector<BaseNode*> dependsOn;
};

TEST(ScenegraphBaseNodeTest, SortChildrenMovesADependencyBeforeItsUser)
{
    auto parent = Named("P");
    DependentNode a, b, c;
    a.SetName("A");
    b.SetName("B");
    c.SetName("C");
    a.SetSortKey(0, 0);
    b.SetSortKey(0, 1);
    c.SetSortKey(0, 2);
    a.dependsOn = {&c};
    parent->AddChild(&c);
    parent->AddChild(&b);
    parent->AddChild(&a);
    TestSupport::LogCapture log;
    parent->SortChildren();
    EXPECT_EQ(Names(*parent, false), "C,A,B");
    EXPECT_TRUE(log.records.empty());
    parent->ClearChildren();
}

TEST(ScenegraphBaseNodeTest, MutualDependencyWarnsOnceAndKeepsAllChildren)
{
    auto parent = Named("P");
    DependentNode a, b;
    a.SetName("A");
    b.SetName("B");
    b.SetSortKey(0, 1);
    a.dependsOn = {&b};
    b.dependsOn = {&a};
    parent->AddChild(&a);
    parent->AddChild(&b);
    TestSupport::LogCapture log;
    parent->SortChildren();
    int warnings = 0;
    for (const auto& r : log.records)
        warnings += r.message == "Circular dependency detected in SortChildren." && r.level == 1;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(parent->GetNumChildren(), 2u);
    parent->ClearChildren();
}

TEST(ScenegraphBaseNodeTest, LinkInputToEnvelopeByNameTakesTheSourceEnvelope)
{
    CameraNode consumer;
    Node source;
    source.SetName("Src");
    consumer.LinkInputToEnvelopeByName(&source, "Position X");
    consumer.LinkInputToEnvelopeByName(&source, "Position X");
    consumer.LinkInputToEnvelopeByName(&source, "No Such Input");
    consumer.LinkInputToEnvelopeByName(nullptr, "Position Y");
    Core::NodeInput* input = consumer.FindNodeInput("Position X");
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetNumConnections(), 1u);
    EXPECT_EQ(input->GetConnection(0).node, &source);
    EXPECT_EQ(input->GetConnection(0).envelope, source.FindEnvelope("Position X"));
    EXPECT_EQ(consumer.FindNodeInput("Position Y")->GetNumConnections(), 0u);

    // An input of the node's own (no envelope) takes the node alone.
    consumer.LinkInputToEnvelopeByName(&source, "Target Node");
    Core::NodeInput* target = consumer.FindNodeInput("Target Node");
    ASSERT_EQ(target->GetNumConnections(), 1u);
    EXPECT_EQ(target->GetConnection(0).envelope, nullptr);

    consumer.ClearInputConnections();
    EXPECT_EQ(input->GetNumConnections(), 0u);
    EXPECT_EQ(target->GetNumConnections(), 0u);
}

TEST(ScenegraphBaseNodeTest, SortInputConnectionsOrdersByTheCoreRule)
{
    Node consumer;
    Node a, b;
    a.SetSortKey(5, 0);
    b.SetSortKey(1, 0);
    consumer.LinkInputToEnvelopeByName(&a, "Transform Modifiers");
    consumer.LinkInputToEnvelopeByName(&b, "Transform Modifiers");
    consumer.SortInputConnections();
    Core::NodeInput* input = consumer.FindNodeInput("Transform Modifiers");
    ASSERT_EQ(input->GetNumConnections(), 2u);
    EXPECT_EQ(input->GetConnection(0).node, &b);
    EXPECT_EQ(input->GetConnection(1).node, &a);
}

TEST(ScenegraphBaseNodeTest, FlagsMarksAndWorldPosition)
{
    BaseNode node;
    EXPECT_TRUE(node.IsEnabled());
    EXPECT_FALSE(node.IsChanged());
    node.SetEnabled(false);
    node.SetChanged(true);
    EXPECT_EQ(node.flags, 0x80Cu);
    EXPECT_FALSE(node.rebuildReachable);
    EXPECT_FALSE(node.rebuildNeeded);
    EXPECT_FALSE(node.frameActive);
    node.WorldMatrix()[3][0] = 1.5f;
    node.WorldMatrix()[3][2] = -2.0f;
    const Core::Vector3 p = node.GetWorldPosition();
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -2.0f);
}

TEST(ScenegraphNodeTest, TransformEnvelopesInOrderWithDefaults)
{
    Node node;
    std::vector<Core::Envelope*> envelopes;
    node.GetEnvelopes(envelopes);
    const char* names[] = {"Position X",    "Position Y", "Position Z", "Rotation Heading", "Rotation Pitch",
                           "Rotation Bank", "Scale X",    "Scale Y",    "Scale Z"};
    ASSERT_EQ(envelopes.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_STREQ(envelopes[i]->GetName(), names[i]);
        EXPECT_EQ(envelopes[i]->value, i >= 6 ? 1.0f : 0.0f);
    }
}

TEST(ScenegraphNodeTest, WorldIsLocalTimesParentWorld)
{
    Node parent, child;
    parent.endTime = child.endTime = 100.0;  // new nodes are limited to an empty range
    parent.SetChannelValue(Node::kPositionX, 10.0f);
    parent.SetChannelValue(Node::kRotationHeading, static_cast<float>(M_PI / 2));
    child.SetChannelValue(Node::kPositionZ, 2.0f);
    child.SetChannelValue(Node::kScaleX, 3.0f);
    parent.AddChild(&child);
    parent.EvaluateHierarchy(nullptr, 0.0);
    // A positive heading turns +Z towards +X: the child's offset (0, 0, 2) lands on +X.
    const Core::Vector3 p = child.GetWorldPosition();
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(child.LocalMatrix()[0][0], 3.0f, 1e-6f);
    Core::Vector3 forward{0, 0, 1};
    Core::Matrix44::TransformVector(forward, forward, child.WorldMatrix());
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

    // Outside its range the child keeps its last world matrix.
    parent.SetChannelValue(Node::kPositionX, 20.0f);
    child.startTime = 50.0;
    parent.EvaluateHierarchy(nullptr, 10.0);
    EXPECT_NEAR(parent.GetWorldPosition().x, 20.0f, 1e-5f);
    EXPECT_NEAR(child.GetWorldPosition().x, 12.0f, 1e-5f);
}

TEST(ScenegraphNodeTest, PositivePitchTurnsForwardDown)
{
    const Core::Matrix44 r = Node::RotationFromEuler(static_cast<float>(M_PI / 2), 0.0f, 0.0f);
    Core::Vector3 f{0, 0, 1};
    Core::Matrix44::TransformVector(f, f, r);
    EXPECT_NEAR(f.y, -1.0f, 1e-6f);
    EXPECT_NEAR(f.z, 0.0f, 1e-6f);
}

TEST(ScenegraphNodeTest, EnvelopesEvaluateAtNodeLocalTime)
{
    Node node;
    node.startTime = 2.0;
    Core::Envelope& x = node.GetChannel(Node::kPositionX);
    x.CreateKeyframes();
    // Without keys the constant holds.
    x.defaultValue = 4.0f;
    node.EvaluateEnvelopes(5.0);
    EXPECT_EQ(x.value, 4.0f);
    EXPECT_EQ(node.localTime, 3.0);
}

} // namespace
} // namespace Vellamorph::Scenegraph
