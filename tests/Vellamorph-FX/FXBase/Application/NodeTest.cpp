#include "Vellamorph-FX/FXBase/Application/Node.h"

#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::TestEffect;

TEST(NodeTest, NewNodeDefaults)
{
    auto* node = new TestEffect();
    EXPECT_EQ(node->m_name, "Unnamed");
    EXPECT_EQ(node->GetName(), "Unnamed");
    EXPECT_TRUE(node->m_guid.empty());
    EXPECT_EQ(node->m_nodeGraphRect[0], 0);
    EXPECT_EQ(node->m_nodeGraphRect[1], 0);
    EXPECT_EQ(node->m_nodeGraphRect[2], 216);
    EXPECT_EQ(node->m_nodeGraphRect[3], 34);
    EXPECT_EQ(node->m_colour, 0x808080u);
    EXPECT_EQ(node->m_keyframeColour, 0);
    EXPECT_TRUE(node->m_visible);
    EXPECT_TRUE(node->m_timeSegmentEnabled);
    EXPECT_TRUE(node->m_nodeGraphVisible);
    EXPECT_TRUE(node->m_flagB);
    EXPECT_EQ(node->m_lastUpdateFrame, -1);
    EXPECT_EQ(node->m_activeManipulatorMode, -1);
    EXPECT_EQ(node->GetOwnerNode(), node);
    EXPECT_EQ(node->m_time.node, node);
    EXPECT_EQ(node->GetTreeNodeType(), 3);
    EXPECT_EQ(node->GetRefCount(), 1);
    node->Release();
}

TEST(NodeTest, InitialiseSetsTheKeyframeColourOnceAndTheEngineGuid)
{
    auto* node = new TestEffect();
    node->m_colour = 0x123456;
    node->m_guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    EXPECT_TRUE(node->Initialise());
    EXPECT_EQ(node->m_keyframeColour, 0x123456);
    EXPECT_STREQ(node->engine->GetGuid(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    node->m_colour = 0x654321;
    node->Initialise();
    EXPECT_EQ(node->m_keyframeColour, 0x123456);
    node->Release();
}

TEST(NodeTest, DefaultVirtualAnswers)
{
    TestEffect node;
    EXPECT_EQ(node.GetBaseColour(), 0x0A0A0Au);
    EXPECT_EQ(node.GetNodeGraphAlpha(), 0);
    EXPECT_EQ(node.GetManipulatorModeMask(), 15u);
    EXPECT_EQ(node.GetDefaultManipulatorMode(), 3);
    EXPECT_EQ(node.GetManipulatorSpace(), 3);
    EXPECT_EQ(node.GetActiveElementIndex(), -1);
    EXPECT_EQ(node.NextManipulatorMode(), -1);
    EXPECT_EQ(node.GetSelectionCentre(), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(node.GetInfoText(), "");
    EXPECT_TRUE(node.CanBeChildLinked());
    EXPECT_TRUE(node.CanBeInstanced());
    EXPECT_TRUE(node.ShowsInRenderList());
    EXPECT_FALSE(node.IsExporter());
    EXPECT_EQ(node.GetAssetNode(), nullptr);
    EXPECT_EQ(node.GetKeyframeColour(), node.m_colour);
    EXPECT_EQ(node.GetDefaultKeyframeColour(), node.m_colour);
    EXPECT_EQ(node.GetModifierBlendMode(), -1);
    EXPECT_EQ(node.GetNodeKind(), 0);
    bool hit = true;
    EXPECT_EQ(node.HitTestManipulator(nullptr, 0, &hit), -1);
    EXPECT_FALSE(hit);
    EXPECT_TRUE(node.SupportsManipulatorMode(3));
    EXPECT_FALSE(node.SupportsManipulatorMode(4));
    EXPECT_TRUE(node.SupportsManipulatorMode(32 + 1));
}

TEST(NodeTest, RenderManipulatorsResetsTheRecord)
{
    TestEffect node;
    ManipulatorRecord record;
    record.handles = {1, 2};
    int dummy = 0;
    record.pointer = &dummy;
    record.flagA = record.flagB = true;
    EXPECT_FALSE(node.RenderManipulators(nullptr, record));
    EXPECT_TRUE(record.handles.empty());
    EXPECT_EQ(record.pointer, nullptr);
    EXPECT_FALSE(record.flagA);
    EXPECT_FALSE(record.flagB);
    EXPECT_TRUE(record.flagC);
}

TEST(NodeTest, TogglesReturnTheNewValue)
{
    TestEffect node;
    EXPECT_TRUE(node.ToggleExpanded());
    EXPECT_TRUE(node.ToggleFlagA());
    EXPECT_FALSE(node.ToggleFlagB());
    EXPECT_TRUE(node.ToggleFlagC());
    EXPECT_FALSE(node.ToggleVisible());
    EXPECT_FALSE(node.m_visible);
    node.SetVisible(true);
    EXPECT_TRUE(node.m_visible);
}

TEST(NodeTest, SelectedElements)
{
    TestEffect node;
    std::vector<int32_t> out{9};
    EXPECT_FALSE(node.GetSelectedElements(out));
    EXPECT_TRUE(out.empty());
    node.AddSelectedElement(4, false);
    node.AddSelectedElement(7, true);
    node.AddSelectedElement(4, false);
    EXPECT_TRUE(node.RemoveSelectedElement(4));
    EXPECT_FALSE(node.RemoveSelectedElement(5));
    EXPECT_TRUE(node.GetSelectedElements(out));
    EXPECT_EQ(out, (std::vector<int32_t>{7, 4}));
    node.ClearSelectedElements();
    EXPECT_TRUE(node.m_selectedElements.empty());
}

TEST(NodeTest, ElementPositionsReadZeroWhenMissing)
{
    TestEffect node;
    node.SetElementPosition(3, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(node.GetElementPosition(3), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(node.GetElementPosition(4), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST(NodeTest, RegisteredPropertiesAndANullEntry)
{
    TestSupport::LogCapture log;
    TestEffect node;
    int32_t value = 0;
    PropertyNumber* p = node.AddIntProperty("Attributes", "Count", "1", &value);
    node.RegisterProperty("count", p);
    EXPECT_EQ(node.FindRegisteredProperty("count"), p);
    EXPECT_EQ(node.FindRegisteredProperty("Count"), nullptr);
    node.RegisterProperty("count", nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "pProperty");
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(node.FindRegisteredProperty("count"), nullptr);
}

TEST(NodeTest, PropertyChangeWritesTheBoundVariable)
{
    TestEffect node;
    int32_t value = 0;
    PropertyNumber* p = node.AddIntProperty("Attributes", "Count", "1", &value);
    p->values[0] = 7.9f;
    node.CommitPropertyChange(p);
    EXPECT_EQ(value, 7);
    node.CommitPropertyChange(nullptr);
}

TEST(NodeTest, DestroyingANodeStopsEachSubNodeAndKeepsSharedOnes)
{
    auto* parent = new TestEffect();
    auto* a = new TestEffect();
    auto* b = new TestEffect();
    parent->AddSubNode(a);
    parent->AddSubNode(b);
    a->Release();  // b keeps its creator's reference
    parent->Release();
    ASSERT_EQ(b->events.size(), 1u);
    EXPECT_EQ(b->events[0].first, static_cast<int32_t>(EventType::Stop));
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release();
}

TEST(NodeTest, FindSceneNodeIsNullWithoutEngineScenes)
{
    TestEffect node;
    EXPECT_EQ(node.FindSceneNode(), nullptr);
}

TEST(NodeTest, CollectSubTreeIsDepthFirst)
{
    TestEffect root, a, b, c;
    root.AddSubNode(&a);
    a.AddSubNode(&c);
    root.AddSubNode(&b);
    std::vector<Node*> list;
    root.CollectSubTree(list);
    EXPECT_EQ(list, (std::vector<Node*>{&root, &a, &c, &b}));
    // The stack nodes are released by hand; their lists hold one reference each.
    root.m_subNodes.clear();
    a.m_subNodes.clear();
}

TEST(NodeTest, CollectActiveSubTreeUsesEachSubNodesLocalTime)
{
    TestEffect root, early, late, hidden;
    for (TestEffect* n : {&early, &late, &hidden})
        root.AddSubNode(n);
    auto segment = [](int32_t start, int32_t end) {
        auto* s = new TimeSegment();
        s->SetRange(start, end);
        return s;
    };
    early.m_time.AddSegment(segment(0, 100));
    late.m_time.AddSegment(segment(200, 300));
    hidden.m_time.AddSegment(segment(0, 1000));
    hidden.m_visible = false;
    std::vector<Node*> list;
    root.CollectActiveSubTree(250.0, list);
    EXPECT_EQ(list, (std::vector<Node*>{&root, &late}));
    list.clear();
    root.CollectActiveSubTree(50.0, list);
    EXPECT_EQ(list, (std::vector<Node*>{&root, &early}));
    root.m_subNodes.clear();
}

TEST(NodeTest, SelectInDocumentReplacesTheSelectionOnce)
{
    Document document;
    TestEffect node, other;
    document.selection.Set(&other, nullptr, false);
    node.SelectInDocument(&document.selection, true);
    ASSERT_EQ(document.selection.entries.size(), 1u);
    EXPECT_EQ(document.selection.entries[0].first, &node);
    EXPECT_TRUE(document.selectionChanged);
    document.selectionChanged = false;
    node.SelectInDocument(&document.selection, true);
    EXPECT_FALSE(document.selectionChanged);
}

// Bounds-checked accessors: an index at or above the count is reported and yields null.
struct AccessorCase {
    const char* name;
    const char* condition;
    std::function<bool(uint32_t)> readsNull;  // true when the read gave the empty result
    uint32_t count;
};

void PrintTo(const AccessorCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoundsCheckedAccessorTest : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(BoundsCheckedAccessorTest, OutOfRangeIsReportedAndEmpty)
{
    const AccessorCase& c = GetParam();
    for (uint32_t index : {c.count, c.count + 1, 0xFFFFFFFFu}) {
        TestSupport::LogCapture log;
        EXPECT_TRUE(c.readsNull(index)) << index;
        ASSERT_EQ(log.records.size(), 1u) << index << " " << log.records.back().message;
        EXPECT_EQ(log.records[0].level, 2);
        EXPECT_EQ(log.records[0].condition, c.condition);
        EXPECT_EQ(log.records[0].message, "index out of bounds");
    }
    if (c.count > 0) {
        TestSupport::LogCapture log;
        EXPECT_FALSE(c.readsNull(c.count - 1));
        EXPECT_TRUE(log.records.empty());
    }
}

TestEffect* SharedParent()
{
    static TestEffect* parent = [] {
        auto* p = new TestEffect();
        auto* sub = new TestEffect();
        p->AddSubNode(sub);
        sub->Release();
        return p;
    }();
    return parent;
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, BoundsCheckedAccessorTest,
    ::testing::Values(
        AccessorCase{"SubNode", "index < GetNumSubNodes()",
                     [](uint32_t i) { return SharedParent()->GetSubNode(i) == nullptr; }, 1},
        AccessorCase{"EmptySubNodes", "index < GetNumSubNodes()",
                     [](uint32_t i) {
                         auto* node = new TestEffect();
                         const bool empty = node->GetSubNode(i) == nullptr;
                         node->Release();
                         return empty;
                     },
                     0},
        AccessorCase{"Factory", "index < GetNumFactories()",
                     [](uint32_t i) {
                         auto* registry = new FactoryManager();
                         registry->AddFactory(NodeDoubles::NewTestFactory());
                         const bool empty = registry->GetFactory(i) == nullptr;
                         registry->Release();
                         return empty;
                     },
                     1},
        AccessorCase{"EffectClass", "index < GetNumEffects()",
                     [](uint32_t i) {
                         Factory factory;
                         factory.SetEffectCatalogue(&NodeDoubles::TestCatalogue);
                         return factory.GetEffectClass(i) == nullptr;
                     },
                     4},
        AccessorCase{"ImporterClass", "index < GetNumResourceImporters()",
                     [](uint32_t i) {
                         Factory factory;
                         return factory.GetResourceImporterClass(i) == nullptr;
                     },
                     0},
        AccessorCase{"LayerNode", "index < GetNumNodes()",
                     [](uint32_t i) {
                         auto* layer = new Layer();
                         auto* node = new TestEffect();
                         layer->AddNode(node);
                         node->Release();
                         const bool none = layer->GetNode(i) == nullptr;
                         layer->Release();
                         return none;
                     },
                     1},
        AccessorCase{"SceneLayer", "index < GetNumLayers()",
                     [](uint32_t i) {
                         auto* scene = new Scene();
                         scene->AddLayer(new Layer());
                         const bool none = scene->GetLayer(i) == nullptr;
                         scene->Release();
                         return none;
                     },
                     1},
        AccessorCase{"DocumentScene", "index < GetNumScenes()",
                     [](uint32_t i) {
                         Document document;
                         return document.GetScene(i) == nullptr;
                     },
                     0}),
    [](const ::testing::TestParamInfo<AccessorCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::FXBase
