#include "Platform/System/SequentialUuid.h"
#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/InputGroup.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ManualClock.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::TestEffect;

// Records which inputs the link operations reported as changed.
class LinkNode : public TestEffect {
public:
    void OnInputLinksChanged(const char* inputName) override { changed.emplace_back(inputName); }
    std::vector<std::string> changed;
};

InputConnection Named(const char* name)
{
    InputConnection c;
    c.name = name;
    return c;
}

InputLink LinkTo(const char* guid, const char* inputName)
{
    InputLink link;
    link.guid = guid;
    link.inputName = inputName;
    return link;
}

class NodeLinksTest : public ::testing::Test {
protected:
    ~NodeLinksTest() override { node->Release(); }
    LinkNode* node = new LinkNode();
};

TEST_F(NodeLinksTest, SameChildLinkTwiceKeepsOneAndSetsTheBitOnce)
{
    node->AddChildLink("G");
    EXPECT_EQ(node->m_changeFlags, Node::kChangedLinks);
    node->m_changeFlags = 0;
    node->AddChildLink("G");
    EXPECT_EQ(node->m_changeFlags, 0u);
    EXPECT_EQ(node->GetNumChildLinks(), 1u);
    node->AddChildLink("");
    EXPECT_EQ(node->GetNumChildLinks(), 1u);
}

TEST_F(NodeLinksTest, RemoveChildLinkKeepsLinksToRecords)
{
    node->AddChildLink("G", "R1");
    node->AddChildLink("G");
    node->AddChildLink("H");
    node->RemoveChildLink("G");
    ASSERT_EQ(node->GetNumChildLinks(), 2u);
    EXPECT_EQ(node->GetChildLink(0)->subNodeId, "R1");
    EXPECT_EQ(node->GetChildLinkConst(1)->guid, "H");
    node->m_changeFlags = 0;
    node->RemoveChildLink("missing");
    EXPECT_EQ(node->m_changeFlags, Node::kChangedLinks);
    EXPECT_EQ(node->GetNumChildLinks(), 2u);
}

TEST_F(NodeLinksTest, InputLinkRemovalKeepsTheOneWithAChildId)
{
    node->AddInputLinkByGuid("G", "I");
    node->AddInputLinkByGuid("G", "C", "I");
    node->AddInputLinkByGuid("G", "I");
    ASSERT_EQ(node->GetNumInputLinks(), 2u);
    node->RemoveInputLink("G", "I");
    ASSERT_EQ(node->GetNumInputLinks(), 1u);
    EXPECT_EQ(node->GetInputLink(0)->childId, "C");
    node->AddInputLinkByGuid("H", "I");
    node->RemoveInputLinksTo("I");
    ASSERT_EQ(node->GetNumInputLinks(), 1u);
    EXPECT_EQ(node->GetInputLink(0)->childId, "C");
    EXPECT_EQ(node->changed, std::vector<std::string>(6, "I"));
}

TEST_F(NodeLinksTest, NodeInputLinksAreNotNotified)
{
    node->AddNodeInputLinkByGuid("G", "inner", "I");
    node->AddNodeInputLinkByGuid("G", "inner", "I");
    node->AddNodeInputLinkByGuid("", "inner", "I");
    ASSERT_EQ(node->GetNumInputLinks(), 1u);
    EXPECT_EQ(node->GetInputLink(0)->nodeInputName, "inner");
    EXPECT_TRUE(node->changed.empty());
    TestEffect noGuid;
    node->AddNodeInputLinkFrom(&noGuid, "inner", "J");
    EXPECT_EQ(node->GetNumInputLinks(), 1u);
}

TEST_F(NodeLinksTest, ValueLinkShowsTheValueNodesConnection)
{
    node->m_inputConnections.push_back(Named("Value Nodes"));
    node->m_inputConnections.push_back(Named("Colour"));
    node->AddInputLinkByGuid("G", "!value");
    EXPECT_TRUE(node->m_inputConnections[0].visible);
    EXPECT_FALSE(node->m_inputConnections[1].visible);
}

TEST_F(NodeLinksTest, InputLinkMatchesByAlternativeNameUnlessExcluded)
{
    Core::NodeInput input("Texture", 1);
    input.AddAlternativeName("Map");
    InputConnection c = Named("Texture");
    c.input = &input;
    node->m_inputConnections.push_back(c);
    c.excludedFromLinkMatching = true;
    node->m_inputConnections.push_back(c);
    node->AddInputLinkByGuid("G", "Map");
    EXPECT_TRUE(node->m_inputConnections[0].visible);
    EXPECT_FALSE(node->m_inputConnections[1].visible);
}

TEST_F(NodeLinksTest, AddLinksFromTwiceAddsRecordsTwiceAndLinksOnce)
{
    auto* source = new TestEffect();
    source->AddChildLink("G", "R");
    source->AddInputLinkByGuid("H", "I");
    auto* record = new Node::ChildNode(source);
    record->name = "Cube";
    record->uid = "U1";
    const int32_t rect[4] = {1, 2, 3, 4};
    std::copy(rect, rect + 4, record->rect);
    record->childLinks.push_back(ChildLink{"X", ""});
    source->AddChildNode(record);
    EXPECT_EQ(node->AddLinksFrom(source), 1u);
    EXPECT_EQ(node->AddLinksFrom(source), 1u);
    ASSERT_EQ(node->GetNumChildLinks(), 1u);
    EXPECT_EQ(node->GetChildLink(0)->subNodeId, "");
    EXPECT_EQ(node->GetNumInputLinks(), 1u);
    ASSERT_EQ(node->GetNumChildNodes(), 2u);
    EXPECT_EQ(node->m_childNodes[1]->name, "Cube");
    EXPECT_EQ(node->m_childNodes[1]->rect[3], 4);
    EXPECT_EQ(node->m_childNodes[1]->childLinks.size(), 1u);
    EXPECT_EQ(node->m_childNodes[1]->GetOwnerNode(), node);
    EXPECT_EQ(node->FindChildNodeByUid("U1"), nullptr);
    source->Release();
}

TEST_F(NodeLinksTest, ExpandedRectCoversSubNodes)
{
    auto* sub = new TestEffect();
    const int32_t rect[4] = {300, 100, 516, 134};
    sub->SetNodeGraphRect(rect);
    node->AddSubNode(sub);
    sub->Release();
    int32_t out[4];
    node->GetNodeGraphRect(out);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{0, 0, 216, 34}));
    node->SetExpanded(true);
    node->GetNodeGraphRect(out);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{0, 0, 556, 194}));
}

TEST_F(NodeLinksTest, PositionMovesTheRectangle)
{
    node->SetNodeGraphPosition(10, 20);
    EXPECT_EQ(std::vector<int32_t>(node->m_nodeGraphRect, node->m_nodeGraphRect + 4),
              (std::vector<int32_t>{10, 20, 226, 54}));
    EXPECT_EQ(node->m_changeFlags, Node::kChangedRect);
}

TEST_F(NodeLinksTest, DisplayShapeWithThumbnail)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 3}, {7, 3}, {15, 3}, {5, 8}, {11, 10}, {2, 2}};
    for (const auto& [shape, shown] : cases) {
        node->m_nodeShape = shape;
        node->m_thumbExpanded = false;
        EXPECT_EQ(node->GetDisplayShape(), shape);
        node->m_thumbExpanded = true;
        EXPECT_EQ(node->GetDisplayShape(), shown) << shape;
    }
}

TEST_F(NodeLinksTest, SubNodesTakeTheLayerAndRefuseCycles)
{
    TestSupport::LogCapture log;
    Layer layer;
    layer.AddNode(node);
    auto* a = new TestEffect();
    auto* b = new TestEffect();
    a->AddSubNode(b);
    EXPECT_TRUE(node->AddSubNode(a));
    EXPECT_EQ(a->m_parent, node);
    EXPECT_EQ(a->m_layer, &layer);
    EXPECT_EQ(b->m_layer, &layer);
    EXPECT_FALSE(b->AddSubNode(node));
    EXPECT_FALSE(b->AddSubNode(b));
    EXPECT_FALSE(node->AddSubNode(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid node");
    EXPECT_EQ(log.records.back().condition, "node != 0");
    EXPECT_EQ(b->GetNumSubNodes(), 0u);

    // b now also sits under c, which moves b's parent pointer; a still lists b.
    auto* c = new TestEffect();
    c->AddSubNode(b);
    EXPECT_FALSE(b->AddSubNode(a));
    EXPECT_FALSE(b->AddSubNode(node));
    EXPECT_TRUE(b->AddSubNode(new TestEffect()));
    b->GetSubNode(0)->Release();
    c->Release();
    a->Release();
    b->Release();
}

TEST_F(NodeLinksTest, RemoveAndReleaseDropsTheListsReference)
{
    auto* sub = new TestEffect();
    node->AddSubNode(sub);
    EXPECT_TRUE(node->RemoveAndReleaseSubNode(sub));
    EXPECT_EQ(sub->GetRefCount(), 1);
    sub->Release();
}

TEST_F(NodeLinksTest, LayerFindsSubNodesByGuidAfterInvalidation)
{
    Layer layer;
    layer.AddNode(node);
    auto* sub = new TestEffect();
    sub->m_guid = "SUB";
    EXPECT_EQ(layer.FindNodeByGuid("SUB"), nullptr);
    node->AddSubNode(sub);
    EXPECT_EQ(layer.FindNodeByGuid("SUB"), sub);
    EXPECT_EQ(layer.FindNodeByGuid("sub"), nullptr);
    sub->Release();
}

uint64_t FixedRandom() { return 0x0123456789ABCDEFull; }

TEST_F(NodeLinksTest, GenerateNewGuidIsUpperCaseSequential)
{
    TestSupport::ManualClock clock;
    const Platform::UuidRandomSource previous = Platform::SetUuidRandomSource(&FixedRandom);
    node->GenerateNewGuid();
    EXPECT_EQ(node->m_guid, "D9634000-EEBE-11EC-8123-456789ABCDEF");
    TestEffect other;
    other.GenerateNewGuid();
    EXPECT_EQ(other.m_guid, "D9634001-EEBE-11EC-8123-456789ABCDEF");
    Platform::SetUuidRandomSource(previous);
}

TEST_F(NodeLinksTest, DuplicateCreatesTheSameClassThroughTheRegistry)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(node->Duplicate(0, nullptr), nullptr);
    EXPECT_EQ(log.records.back().message, "invalid fxDocument");

    Document document;
    auto* registry = new FactoryManager();
    registry->AddFactory(NodeDoubles::NewTestFactory());
    document.factoryManager = registry;
    EXPECT_EQ(node->Duplicate(0, nullptr), nullptr);
    EXPECT_EQ(log.records.back().message, "unable to duplicate effect");

    node->classInfo.classId = NodeDoubles::kTestClassId;
    Node* copy = node->Duplicate(4, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<Effect*>(copy)->classInfo.classId, NodeDoubles::kTestClassId);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->m_parent, nullptr);
    copy->Release();
    registry->Release();
}

// ---- child-node records ----

// An engine node with named inputs, an envelope input and one output.
class InputEngineNode : public Scenegraph::BaseNode {
public:
    InputEngineNode()
    {
        envelope.SetName("Level");
    }
    void GetNodeInputs(std::vector<Core::NodeInput*>& out) override
    {
        for (auto& input : inputs)
            out.push_back(&input);
        out.push_back(&envelopeInput);
    }
    uint32_t GetOutputConnectors(std::vector<OutputConnector>& out) override
    {
        out.push_back({"Out"});
        out.push_back({""});
        return 2;
    }
    Core::NodeInput inputs[4] = {Core::NodeInput("A::B::x", 1), Core::NodeInput("A::B::y", 1),
                                 Core::NodeInput("Colour", 1), Core::NodeInput(1)};
    Core::Envelope envelope;
    Core::NodeInput envelopeInput{&envelope, Core::NodeInput::kEnvelopeInputType};
};

TEST(ChildNodeTest, NewRecordDefaults)
{
    TestEffect node;
    Node::ChildNode record(&node);
    EXPECT_TRUE(record.visible);
    EXPECT_EQ(record.colour, 0x808080u);
    EXPECT_TRUE(record.childLinks.empty());
    EXPECT_TRUE(record.inputLinks.empty());
    EXPECT_EQ(record.GetOwnerNode(), &node);
    EXPECT_EQ(record.FindEngineEnvelope("x"), nullptr);
    record.RebuildInputConnections();
    EXPECT_TRUE(record.inputConnections.empty());
    EXPECT_EQ(record.inputGroups.size(), 1u);
}

TEST(ChildNodeTest, IndexKeepsTheFirstOfEqualUidsAndIsRebuiltOnlyOnRequest)
{
    auto* node = new TestEffect();
    auto* first = new Node::ChildNode(node);
    first->uid = "U";
    auto* second = new Node::ChildNode(node);
    second->uid = "U";
    node->AddChildNode(first);
    node->AddChildNode(second);
    EXPECT_EQ(node->FindChildNodeByUid("U"), nullptr);
    node->RebuildChildNodeIndex();
    EXPECT_EQ(node->FindChildNodeByUid("U"), first);
    node->ClearChildNodes();
    EXPECT_EQ(node->FindChildNodeByUid("U"), nullptr);
    node->Release();
}

TEST(ChildNodeTest, ConnectionsAreGroupedByPath)
{
    TestEffect node;
    Node::ChildNode record(&node);
    auto* engine = new InputEngineNode();
    engine->inputs[2].sceneValue1 = 0;
    record.engineNode = engine;
    record.inputLinks.push_back(LinkTo("G", "Colour"));
    record.inputLinks.push_back(LinkTo("G", "Nothing"));
    record.RebuildInputConnections();
    ASSERT_EQ(record.inputConnections.size(), 5u);  // x, y, Colour, the envelope, Out
    EXPECT_EQ(record.inputConnections[4].name, "Out");
    EXPECT_FALSE(record.inputConnections[4].visible);
    EXPECT_TRUE(record.inputConnections[2].visible);
    ASSERT_EQ(record.inputGroups.size(), 2u);
    InputGroup* a = record.inputGroups[1];
    EXPECT_EQ(a->name, "A");
    ASSERT_EQ(a->children.size(), 1u);
    EXPECT_EQ(a->children[0]->path, "A::B");
    EXPECT_EQ(a->children[0]->connections.size(), 2u);
    EXPECT_EQ(record.inputConnections[0].displayName, "x");
    EXPECT_EQ(record.inputConnections[0].group, a->children[0]);
    EXPECT_EQ(record.inputConnections[2].group, record.inputGroups[0]);

    record.ClearInputConnections();
    record.CollectInputConnections(true);
    EXPECT_EQ(record.inputConnections.size(), 3u);  // no envelope input, no outputs
}

} // namespace
} // namespace Vellamorph::FXBase
