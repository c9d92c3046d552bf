#include "Vellamorph-FX/FXBase/Application/CuePointManager.h"
#include "Vellamorph-FX/FXBase/Application/DisplayGroup.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerVisibleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Platform/Window/DesktopDpi.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/DocumentTreeSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace TreeDoubles;

class LayerTest : public ::testing::Test {
protected:
    ~LayerTest() override { layer->Release(); }
    Layer* layer = NewLayer("G", {{0, 10000}});
};

TEST_F(LayerTest, RootSegmentFollowsTheLayerSpan)
{
    Layer* spanned = NewLayer("S", {{0, 6000}, {2000, 9000}});
    auto* root = new RootEffect();
    AddSegments(root->m_time, {{0, 500}});
    spanned->AddNode(root);
    root->Release();
    ASSERT_EQ(spanned->GetRootNode(), root);

    UpdateRecord record;
    record.documentTime = 123;
    spanned->Update(record);
    EXPECT_EQ(root->m_time.GetSegment(0)->start, 0);
    EXPECT_EQ(root->m_time.GetSegment(0)->end, 9000);
    EXPECT_EQ(spanned->lastUpdateTime, 123.0);
    spanned->Release();
}

TEST_F(LayerTest, AOneTickLayerKeepsTheRootEnd)
{
    Layer* tiny = NewLayer("T", {{100, 101}});
    auto* root = new RootEffect();
    AddSegments(root->m_time, {{50, 500}});
    tiny->AddNode(root);
    root->Release();
    UpdateRecord record;
    tiny->Update(record);
    EXPECT_EQ(root->m_time.GetSegment(0)->start, 0);
    EXPECT_EQ(root->m_time.GetSegment(0)->end, 500);
    tiny->Release();
}

TEST_F(LayerTest, SaveXmlWritesTheStartTagExactly)
{
    layer->name = "L";
    NodeDoubles::MemorySave save;
    ASSERT_TRUE(layer->SaveXml(&save.context));
    const std::string text = save.Text();
    EXPECT_EQ(text.rfind("\t\t<Layer name=\"L\" expanded=\"0\" visible=\"1\" solo=\"0\" guid=\"G\" colour=\"8881538\">\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\t\t<CuePointManager>\r\n\t\t</CuePointManager>\r\n\t\t</Layer>\r\n"), std::string::npos)
        << text;
}

TEST_F(LayerTest, AQuoteInANameIsWrittenAsAReference)
{
    layer->name = "say \"hi\"";
    NodeDoubles::MemorySave save;
    ASSERT_TRUE(layer->SaveXml(&save.context));
    EXPECT_EQ(save.Text().rfind("\t\t<Layer name=\"say &quot;hi&quot;\" expanded", 0), 0u) << save.Text();
}

TEST_F(LayerTest, SaveXmlWithoutContextOrStream)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(layer->SaveXml(nullptr));
    SaveContext empty(nullptr);
    EXPECT_FALSE(layer->SaveXml(&empty));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid saveCtx");
    EXPECT_EQ(log.records[1].message, "invalid scriptStream");
}

TEST_F(LayerTest, MouseEventsFollowNodeRangesAndTimeEventsReachAll)
{
    TestEffect* ranged = AddNode(layer, {{500, 1500}});
    TestEffect* free = AddNode(layer, {{300, 400}});
    free->m_timeSegmentEnabled = false;
    TestEffect* hidden = AddNode(layer, {{0, 5000}});
    hidden->m_visible = false;

    MouseEvent mouse;
    mouse.time = 1000;
    layer->SendEvent(&mouse);
    ASSERT_EQ(ranged->events.size(), 1u);
    EXPECT_EQ(ranged->events[0].second, 500.0);
    ASSERT_EQ(free->events.size(), 1u);
    EXPECT_EQ(free->events[0].second, 700.0);
    EXPECT_TRUE(hidden->events.empty());
    EXPECT_EQ(mouse.time, 1000.0);

    mouse.time = 1500;
    layer->SendEvent(&mouse);
    EXPECT_EQ(ranged->events.size(), 1u);

    TimeEvent time;
    time.time = 9000;
    layer->SendEvent(&time);
    EXPECT_EQ(ranged->events.size(), 2u);
    EXPECT_EQ(hidden->events.size(), 1u);
}

TEST_F(LayerTest, AHiddenLayerIgnoresTimeEventsButStopsOnALayerChange)
{
    TestEffect* node = AddNode(layer, {{0, 5000}});
    layer->visible = false;
    layer->live = true;
    TimeEvent time;
    layer->SendEvent(&time);
    EXPECT_TRUE(node->events.empty());

    LayerChangeEvent change;
    change.time = 100;
    layer->SendEvent(&change);
    EXPECT_EQ(CountEvents(node, EventType::LayerChange), 1);
    EXPECT_EQ(CountEvents(node, EventType::OutOfRange), 1);
    EXPECT_FALSE(layer->live);
}

TEST_F(LayerTest, AVisibilityChangeThatLeavesTheLayerOutStopsIt)
{
    TestEffect* node = AddNode(layer, {{0, 5000}});
    LayerVisibleEvent including;
    including.AddLayer(layer);
    layer->SendEvent(&including);
    EXPECT_EQ(CountEvents(node, EventType::OutOfRange), 0);
    LayerVisibleEvent excluding;
    layer->SendEvent(&excluding);
    EXPECT_EQ(CountEvents(node, EventType::OutOfRange), 1);
}

TEST_F(LayerTest, MoveNodeReordersAndRefusesItself)
{
    TestEffect* a = AddNode(layer, {}, "a");
    TestEffect* b = AddNode(layer, {}, "b");
    TestEffect* c = AddNode(layer, {}, "c");
    auto order = [&] {
        std::string s;
        for (uint32_t i = 0; i < layer->GetNumNodes(); ++i)
            s += layer->GetNode(i)->m_guid;
        return s;
    };
    EXPECT_TRUE(layer->MoveNode(a, c, true));
    EXPECT_EQ(order(), "bac");
    EXPECT_TRUE(layer->MoveNode(c, b, false));
    EXPECT_EQ(order(), "bca");

    TestSupport::LogCapture log;
    EXPECT_FALSE(layer->MoveNode(a, a, true));
    EXPECT_EQ(order(), "bca");
    EXPECT_EQ(log.records.size(), 1u);
    EXPECT_FALSE(layer->MoveNode(nullptr, a, true));
    EXPECT_EQ(log.records.back().message, "invalid param");
}

TEST_F(LayerTest, LookupsTakeTheFirstInPreOrderAndGoStaleUntilInvalidated)
{
    TestEffect* first = AddNode(layer, {}, "same");
    auto* sub = new TestEffect();
    sub->m_guid = "same";
    first->AddSubNode(sub);
    sub->Release();
    AddNode(layer, {}, "other");
    first->m_name = "First";
    EXPECT_EQ(layer->FindNodeByGuid("same"), first);
    EXPECT_EQ(layer->FindNodeByName("First"), first);
    first->m_name = "Renamed";
    EXPECT_EQ(layer->FindNodeByName("First"), first);
    EXPECT_EQ(layer->FindNodeByName("Renamed"), nullptr);
    layer->InvalidateLookups();
    EXPECT_EQ(layer->FindNodeByName("Renamed"), first);
    EXPECT_EQ(layer->FindNodeByEngineNode(sub->engine), sub);
}

TEST_F(LayerTest, RemoveAndDeleteNodes)
{
    TestEffect* a = AddNode(layer, {}, "a");
    TestEffect* b = AddNode(layer, {}, "b");
    b->AddChildLink("a");
    a->AddRef();
    ASSERT_TRUE(layer->RemoveNode(a, true, true));
    EXPECT_EQ(CountEvents(a, EventType::Stop), 1);
    EXPECT_EQ(a->m_layer, nullptr);
    EXPECT_EQ(b->GetNumChildLinks(), 0u);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_FALSE(layer->RemoveNode(a, true, true));
    a->Release();
    a->Release();
    EXPECT_TRUE(layer->DeleteNode(b));
    EXPECT_EQ(layer->GetNumNodes(), 0u);
}

TEST_F(LayerTest, HiddenLayersRenderNothing)
{
    layer->visible = false;
    layer->live = true;
    RenderContext context;
    layer->Render(context);
    EXPECT_FALSE(layer->live);
    layer->visible = true;
    layer->Render(context);
    EXPECT_TRUE(layer->live);
}

TEST_F(LayerTest, DisplayGroupsLeaveTheirNodesWhenRemoved)
{
    auto* group = new DisplayGroup();
    auto* other = new DisplayGroup();
    layer->AddDisplayGroup(group);
    layer->AddDisplayGroup(other);
    TestEffect* member = AddNode(layer, {});
    member->m_displayGroupKey = group->key;
    EXPECT_EQ(layer->FindDisplayGroup(group->key), group);
    EXPECT_TRUE(layer->RemoveDisplayGroup(group));
    EXPECT_EQ(member->m_displayGroupKey, 0);
    EXPECT_FALSE(layer->RemoveDisplayGroup(group));
    EXPECT_EQ(layer->GetNumDisplayGroups(), 1u);
    EXPECT_EQ(layer->FindDisplayGroup(group->key), nullptr);
    delete group;
}

TEST_F(LayerTest, ClearingTheViewportPreviewWithNothingPreviewed)
{
    layer->SetPreviewNodeGuid("X");
    EXPECT_FALSE(layer->ClearViewportPreview(nullptr, nullptr));
    EXPECT_TRUE(layer->GetPreviewNodeGuid().empty());
}

TEST_F(LayerTest, UseGlobalNodesOutsideASceneOnlySetsTheFlag)
{
    layer->SetUseGlobalNodes(true);
    EXPECT_TRUE(layer->useGlobalNodes);
    EXPECT_EQ(layer->GetNumNodes(), 0u);
}

TEST(LayerRefinement, APrecompositionCycleIsRefusedWithAWarning)
{
    Layer* a = NewLayer("A", {});
    Layer* b = NewLayer("B", {});
    for (Layer* l : {a, b}) {
        auto* root = new RootEffect();
        l->AddNode(root);
        root->Release();
    }
    auto* showsB = new PrecompEffect(b);
    a->AddNode(showsB);
    showsB->Release();
    auto* showsA = new PrecompEffect(a);
    b->AddNode(showsA);
    showsA->Release();

    TestSupport::LogCapture log;
    EXPECT_TRUE(a->NeedsRefinement());
    EXPECT_EQ(a->GetMaxRefinementLevel(), 0);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_NE(log.records[0].message.find("precomposition cycle"), std::string::npos);
    a->Release();
    b->Release();
}

TEST(LayerRefinement, LevelsComeFromTheRootNode)
{
    Layer* layer = NewLayer("A", {});
    EXPECT_FALSE(layer->NeedsRefinement());
    auto* root = new RootEffect();
    layer->AddNode(root);
    root->Release();
    float current = 4.9f;
    float maximum = 5.0f;
    root->AddFloatProperty("Raytracing", "Current Refinement Level", "4.9", &current);
    root->AddFloatProperty("Raytracing", "Max Refinement Level", "5", &maximum);
    EXPECT_TRUE(layer->NeedsRefinement());
    EXPECT_EQ(layer->GetMaxRefinementLevel(), 5);
    EXPECT_EQ(layer->GetCurrentRefinementLevel(), 4);
    root->FindProperty("Raytracing", "Current Refinement Level")->SetValueFromString("5");
    EXPECT_FALSE(layer->NeedsRefinement());
    layer->Release();
}

struct DpiCase {
    int32_t dpi;
    int32_t scale;
};

class LayerNodeGraphScale : public ::testing::TestWithParam<DpiCase> {};

TEST_P(LayerNodeGraphScale, FollowsTheDesktopResolution)
{
    Platform::SetDesktopDpiOverride(GetParam().dpi);
    auto* layer = new Layer();
    EXPECT_EQ(layer->nodeGraphView.scale, GetParam().scale);
    layer->Release();
    Platform::SetDesktopDpiOverride(0);
}

INSTANTIATE_TEST_SUITE_P(Layer, LayerNodeGraphScale,
                         ::testing::Values(DpiCase{96, 75}, DpiCase{144, 75}, DpiCase{120, 100}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

} // namespace
} // namespace Vellamorph::FXBase
