#include "Vellamorph-Core/Core/System/MurmurHash3.h"
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::TestEffect;

TimeSegment* Segment(int32_t start, int32_t end, int32_t offset = 0)
{
    auto* s = new TimeSegment();
    s->SetRange(start, end);
    s->SetStartOffset(offset);
    return s;
}

constexpr int32_t kStop = static_cast<int32_t>(EventType::Stop);
constexpr int32_t kOutOfRange = static_cast<int32_t>(EventType::OutOfRange);

// A parent with one sub-node, both owned by the fixture's layer.
class NodeUpdateTest : public ::testing::Test {
protected:
    NodeUpdateTest()
    {
        layer.AddNode(parent);
        parent->AddSubNode(child);
        parent->Release();
        child->Release();
    }

    Document document;  // time base 6000
    Layer layer;
    TestEffect* parent = new TestEffect();
    TestEffect* child = new TestEffect();
    FrameUpdate update;
};

TEST_F(NodeUpdateTest, HiddenParentHidesTheEngineNodeOfItsSubNode)
{
    parent->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 0u);
    EXPECT_EQ(parent->engine->flags & 1u, 0u);
    parent->m_visible = true;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 1u);
}

TEST_F(NodeUpdateTest, OnlyTheDirectParentCounts)
{
    auto* grandchild = new TestEffect();
    child->AddSubNode(grandchild);
    grandchild->Release();
    parent->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(grandchild->engine->flags & 1u, 1u);
}

TEST_F(NodeUpdateTest, OneSegmentLeavesTheEngineListEmptyTwoArePushedInSeconds)
{
    child->m_time.AddSegment(Segment(600, 1200, 60));
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->GetNumTimeSegments(), 0u);
    EXPECT_DOUBLE_EQ(child->engine->startTime, 0.1);
    EXPECT_DOUBLE_EQ(child->engine->endTime, 0.2);
    EXPECT_DOUBLE_EQ(child->engine->defaultOffset, 0.01);

    child->m_time.AddSegment(Segment(3000, 6000, 300));
    parent->PushStateToEngineNode(update);
    ASSERT_EQ(child->engine->GetNumTimeSegments(), 2u);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(0).start, 0.1);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(0).end, 0.2);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(0).offset, 0.01);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(1).start, 0.5);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(1).end, 1.0);
    EXPECT_DOUBLE_EQ(child->engine->GetTimeSegment(1).offset, 0.05);
    EXPECT_DOUBLE_EQ(child->engine->endTime, 1.0);
}

TEST_F(NodeUpdateTest, WithoutDocumentTheTimeBaseIs100)
{
    Document::SetCurrent(nullptr);
    child->m_time.AddSegment(Segment(50, 400));
    parent->PushStateToEngineNode(update);
    EXPECT_DOUBLE_EQ(child->engine->startTime, 0.5);
    EXPECT_DOUBLE_EQ(child->engine->endTime, 4.0);
    Document::SetCurrent(&document);
}

TEST_F(NodeUpdateTest, GuidHashNameColourAndSegmentFlag)
{
    child->m_guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    child->m_name = "Light";
    child->m_colour = 0x102030;
    child->m_timeSegmentEnabled = false;
    update.frameNumber = 42;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->guidHash,
              Core::MurmurHash3(child->m_guid.data(), static_cast<int32_t>(child->m_guid.size()), 0));
    EXPECT_STREQ(child->engine->GetName(), "Light");
    EXPECT_EQ(child->engine->colour, 0x102030);
    EXPECT_EQ(child->engine->flags & 8u, 0u);
    EXPECT_EQ(child->m_lastUpdateFrame, 42);
    EXPECT_TRUE(child->m_inTimeRange);
}

TEST_F(NodeUpdateTest, ChangedBitFollowsMovesAndVisibility)
{
    child->m_time.AddSegment(Segment(0, 600));
    parent->PushStateToEngineNode(update);
    child->engine->flags &= ~4u;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 4u, 0u);
    child->m_time.GetSegment(0)->SetStart(1, false);
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 4u, 4u);
    child->engine->flags &= ~4u;
    child->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 4u, 4u);
}

TEST_F(NodeUpdateTest, SkipSubNodesLeavesThemAlone)
{
    child->m_inTimeRange = false;
    update.skipSubNodes = true;
    update.frameNumber = 5;
    parent->PushStateToEngineNode(update);
    EXPECT_FALSE(child->m_inTimeRange);
    EXPECT_EQ(child->m_lastUpdateFrame, -1);
    EXPECT_EQ(parent->m_lastUpdateFrame, 5);
}

TEST_F(NodeUpdateTest, PropertiesAreEvaluatedAtTheUpdateTime)
{
    float value = 0.0f;
    PropertyNumber* p = child->AddFloatProperty("Attributes", "Level", "0.5", &value);
    ASSERT_NE(p, nullptr);
    parent->PushStateToEngineNode(update);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(NodeUpdateTest, HiddenHostHidesAnEmbeddedNodeThroughTwoLevels)
{
    auto* host = new TestEffect();
    auto* hostOfHost = new TestEffect();
    host->m_guid = "HOST";
    hostOfHost->m_guid = "HOSTOFHOST";
    layer.AddNode(host);
    layer.AddNode(hostOfHost);
    host->Release();
    hostOfHost->Release();
    child->m_hostGuid = "HOST";
    host->m_hostGuid = "HOSTOFHOST";
    hostOfHost->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 0u);
    hostOfHost->m_visible = true;
    host->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 0u);
    host->m_visible = true;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 1u);
}

TEST_F(NodeUpdateTest, HostsNamingEachOtherEndTheWalk)
{
    auto* a = new TestEffect();
    auto* b = new TestEffect();
    a->m_guid = "A";
    b->m_guid = "B";
    a->m_hostGuid = "B";
    b->m_hostGuid = "A";
    layer.AddNode(a);
    layer.AddNode(b);
    a->Release();
    b->Release();
    child->m_hostGuid = "A";
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 1u);
    b->m_visible = false;
    parent->PushStateToEngineNode(update);
    EXPECT_EQ(child->engine->flags & 1u, 0u);
}

TEST_F(NodeUpdateTest, MouseEventOutsideTheSegmentsStaysAway)
{
    child->m_time.AddSegment(Segment(100, 200));
    MouseEvent mouse;
    mouse.time = 50.0;
    parent->HandleEvent(&mouse);
    EXPECT_TRUE(child->events.empty());
    mouse.time = 150.0;
    parent->HandleEvent(&mouse);
    ASSERT_EQ(child->events.size(), 1u);
    EXPECT_DOUBLE_EQ(child->events[0].second, 50.0);
    EXPECT_DOUBLE_EQ(mouse.time, 150.0);
}

TEST_F(NodeUpdateTest, TimeEventReachesTheSubNodeInLocalTime)
{
    child->m_time.AddSegment(Segment(100, 200));
    child->m_visible = false;
    TimeEvent time;
    time.time = 50.0;
    parent->HandleEvent(&time);
    ASSERT_FALSE(child->events.empty());
    EXPECT_EQ(child->events[0].first, static_cast<int32_t>(EventType::Time));
    EXPECT_DOUBLE_EQ(child->events[0].second, -50.0);
}

TEST_F(NodeUpdateTest, LayerChangeOnAHiddenNodeSendsItselfOutOfRange)
{
    LayerChangeEvent change;
    change.changeKind = 6;
    change.time = 12.0;
    child->HandleEvent(&change);
    ASSERT_EQ(child->events.size(), 1u);

    child->m_visible = false;
    child->events.clear();
    child->HandleEvent(&change);
    ASSERT_EQ(child->events.size(), 2u);
    EXPECT_EQ(child->events[1].first, kOutOfRange);
    EXPECT_DOUBLE_EQ(child->events[1].second, 12.0);

    child->m_visible = true;
    parent->m_visible = false;
    child->events.clear();
    child->HandleEvent(&change);
    ASSERT_EQ(child->events.size(), 2u);
    EXPECT_EQ(child->events[1].first, kOutOfRange);
}

TEST_F(NodeUpdateTest, RemovingASubNodeStopsItAndHandsBackTheReference)
{
    child->AddRef();
    EXPECT_TRUE(parent->RemoveSubNode(child));
    ASSERT_EQ(child->events.size(), 1u);
    EXPECT_EQ(child->events[0].first, kStop);
    EXPECT_EQ(child->m_parent, nullptr);
    EXPECT_EQ(child->m_layer, nullptr);
    EXPECT_EQ(child->GetRefCount(), 2);
    EXPECT_FALSE(parent->RemoveSubNode(child));
    child->Release();
    child->Release();
}

TEST_F(NodeUpdateTest, CheckEngineNodeFlags)
{
    EXPECT_FALSE(parent->CheckEngineNodeFlags());
    child->engine->stateFlags2 = 2;
    EXPECT_TRUE(parent->CheckEngineNodeFlags());
    TestEffect bare(false);
    EXPECT_TRUE(bare.CheckEngineNodeFlags());
}

TEST_F(NodeUpdateTest, CanConnectInput)
{
    EXPECT_TRUE(parent->CanConnectInput(nullptr));
    EXPECT_TRUE(parent->CanConnectInput(child));
}

// ---- the node base's property answers ----

class NodeQueryTest : public ::testing::Test {
protected:
    NodeQueryTest()
    {
        three = node->AddFloatProperty("Attributes", "Position", "0,0,0", values);
        one = node->AddFloatProperty("Attributes", "Opacity", "1", &values[3]);
        integer = node->AddIntProperty("Attributes", "Count", "3", &count);
        text = node->AddStringProperty("Attributes", "Label", "x", &label);
        node->AddTimeProperties();
        timeDuration = node->PropertyManager::FindProperty("Time", "Duration");
        otherDuration = node->AddIntProperty("Other", "Duration", "0", &count2);
    }
    ~NodeQueryTest() override { node->Release(); }

    TestEffect* node = new TestEffect();
    float values[4] = {};
    int32_t count = 0;
    int32_t count2 = 0;
    std::string label;
    PropertyNumber* three;
    PropertyNumber* one;
    PropertyNumber* integer;
    PropertyString* text;
    Property* timeDuration;
    PropertyNumber* otherDuration;
};

TEST_F(NodeQueryTest, ChannelNames)
{
    PropertyQuery q(PropertyQuery::kChannelNames, three);
    EXPECT_TRUE(node->GetPropertyUI(q));
    ASSERT_EQ(q.channelNames.count, 3u);
    EXPECT_EQ(q.channelNames.data[0], "ch-1");
    EXPECT_EQ(q.channelNames.data[2], "ch-3");
    PropertyQuery single(PropertyQuery::kChannelNames, one);
    node->GetPropertyUI(single);
    ASSERT_EQ(single.channelNames.count, 1u);
    EXPECT_EQ(single.channelNames.data[0], "Opacity");
}

TEST_F(NodeQueryTest, ExposureMaskOfTimeGroupOnly)
{
    PropertyQuery inTime(PropertyQuery::kExposureMask, timeDuration);
    EXPECT_TRUE(node->GetPropertyUI(inTime));
    EXPECT_EQ(inTime.exposureMask, 0);
    PropertyQuery elsewhere(PropertyQuery::kExposureMask, otherDuration);
    node->GetPropertyUI(elsewhere);
    EXPECT_EQ(elsewhere.exposureMask, 31);
}

struct WidgetCase {
    const char* group;
    const char* name;
    int32_t widget;
};

class NodeWidgetTest : public NodeQueryTest, public ::testing::WithParamInterface<WidgetCase> {};

TEST_P(NodeWidgetTest, WidgetByNameThenType)
{
    Property* p = node->PropertyManager::FindProperty(GetParam().group, GetParam().name);
    ASSERT_NE(p, nullptr);
    PropertyQuery q(PropertyQuery::kWidget, p);
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_EQ(q.widget, GetParam().widget);
}

INSTANTIATE_TEST_SUITE_P(Widgets, NodeWidgetTest,
                         ::testing::Values(WidgetCase{"Time", "Node Time", 10},
                                           WidgetCase{"Time", "Duration (Timecode)", 10},
                                           WidgetCase{"Time", "Time Segment Enabled", 8},
                                           WidgetCase{"Time", "Duration", 4},
                                           WidgetCase{"Time", "Set End to Current Time", 9},
                                           WidgetCase{"Time", "Duration (Frames)", 5},
                                           WidgetCase{"Attributes", "Label", 6},
                                           WidgetCase{"Attributes", "Opacity", 5}),
                         [](const ::testing::TestParamInfo<WidgetCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST_F(NodeQueryTest, AnimatableStepAndEnumAnswers)
{
    PropertyQuery a(PropertyQuery::kAnimatable, integer);
    node->GetPropertyUI(a);
    EXPECT_FALSE(a.animatable);
    PropertyQuery b(PropertyQuery::kAnimatable, one);
    node->GetPropertyUI(b);
    EXPECT_TRUE(b.animatable);
    PropertyQuery step(PropertyQuery::kStep, integer);
    EXPECT_TRUE(node->GetPropertyUI(step));
    EXPECT_FLOAT_EQ(step.step, 1.0f);
    PropertyQuery textStep(PropertyQuery::kStep, text);
    EXPECT_FALSE(node->GetPropertyUI(textStep));
    PropertyQuery items(PropertyQuery::kEnumItems, timeDuration);
    EXPECT_TRUE(node->GetPropertyUI(items));
    ASSERT_EQ(items.enumItems.count, 2u);
    EXPECT_EQ(items.enumItems.data[1].value, 1);
    EXPECT_EQ(items.enumItems.data[1].label, "Custom");
    PropertyQuery unknown(10, one);
    EXPECT_FALSE(node->GetPropertyUI(unknown));
    PropertyQuery none(PropertyQuery::kEditable, nullptr);
    EXPECT_FALSE(node->GetPropertyUI(none));
}

TEST_F(NodeQueryTest, EditableWhileEmbeddingIsTrueWhileNothingIsExported)
{
    PropertyQuery q(PropertyQuery::kEditableWhileEmbedding, one);
    q.editable = false;
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_TRUE(q.editable);
    node->m_exportsEmbeddedProperties = true;
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_FALSE(q.editable);
}

TEST_F(NodeQueryTest, TimeDependencies)
{
    DependencyList list;
    Property* timecode = node->PropertyManager::FindProperty("Time", "Duration (Timecode)");
    Property* frames = node->PropertyManager::FindProperty("Time", "Duration (Frames)");
    EXPECT_TRUE(node->GetDependentProperties(timecode, &list));
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].second->name, "Duration");
    EXPECT_EQ(list.entries[3].second->name, "Time Segment Enabled");
    list.entries.clear();
    EXPECT_FALSE(node->GetDependentProperties(frames, &list));
    list.framesRequested = true;
    EXPECT_TRUE(node->GetDependentProperties(frames, &list));
    EXPECT_EQ(list.entries[2].second->name, "Duration (Timecode)");
}

TEST_F(NodeQueryTest, MirroredPropertiesNamingEachOtherAnswerLocally)
{
    Layer layer;
    auto* other = new TestEffect();
    float otherValue = 0.0f;
    Property* mirror = other->AddFloatProperty("Attributes", "Opacity", "1", &otherValue);
    other->m_guid = "OTHER";
    node->m_guid = "NODE";
    layer.AddNode(node);
    layer.AddNode(other);
    other->Release();
    one->SetInstanceSource("OTHER", "Attributes", "Opacity");
    mirror->SetInstanceSource("NODE", "Attributes", "Opacity");
    PropertyQuery q(PropertyQuery::kWidget, one);
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_EQ(q.widget, PropertyQuery::kWidgetNumber);
    EXPECT_FALSE(node->ForwardPropertyRequest(one, 1));
    DependencyList list;
    EXPECT_FALSE(node->GetDependentProperties(one, &list));
    one->values[0] = 0.25f;
    node->CommitPropertyChange(one);
    EXPECT_FLOAT_EQ(otherValue, 0.25f);
}

TEST_F(NodeQueryTest, MirroredPropertyIsAnsweredAndCommittedByItsSource)
{
    Layer layer;
    auto* source = new TestEffect();
    float sourceValue = 0.0f;
    PropertyNumber* original = source->AddFloatProperty("Attributes", "Opacity", "1", &sourceValue);
    source->m_guid = "SOURCE";
    layer.AddNode(node);
    layer.AddNode(source);
    source->Release();
    one->SetInstanceSource("SOURCE", "Attributes", "Opacity");
    PropertyQuery q(PropertyQuery::kChannelNames, one);
    EXPECT_TRUE(node->GetPropertyUI(q));
    EXPECT_EQ(q.property, original);
    one->values[0] = 0.5f;
    node->CommitPropertyChange(one);
    EXPECT_FLOAT_EQ(sourceValue, 0.5f);
    EXPECT_FLOAT_EQ(values[3], 0.0f);  // the local bound variable is not written
    one->SetInstanceSource("MISSING", "Attributes", "Opacity");
    node->CommitPropertyChange(one);
    EXPECT_FLOAT_EQ(values[3], 0.5f);
}

struct CountingVisitor : TreeNodeIterator {
    void Visit(TreeNode* node) override { kinds.push_back(node->GetTreeNodeType()); }
    std::vector<int32_t> kinds;
};

TEST_F(NodeQueryTest, AcceptVisitsTheNodeItsGroupsThenSubNodes)
{
    auto* sub = new TestEffect();
    node->AddSubNode(sub);
    sub->Release();
    CountingVisitor visitor;
    node->Accept(&visitor);
    ASSERT_GE(visitor.kinds.size(), 3u);
    EXPECT_EQ(visitor.kinds.front(), TreeNode::kNode);
    EXPECT_EQ(visitor.kinds.back(), TreeNode::kNode);
}

TEST_F(NodeQueryTest, QueryTransformEditableNeedsTheWholeGroup)
{
    EXPECT_FALSE(node->QueryTransformEditable());
    float t[9] = {};
    const char* names[] = {"Position X", "Position Y", "Position Z", "Rotation Pitch", "Rotation Heading",
                           "Rotation Bank", "Scale X", "Scale Y", "Scale Z"};
    for (int i = 0; i < 8; ++i)
        node->AddFloatProperty("Transform", names[i], "0", &t[i]);
    EXPECT_FALSE(node->QueryTransformEditable());
    node->AddFloatProperty("Transform", names[8], "0", &t[8]);
    EXPECT_TRUE(node->QueryTransformEditable());
}

TEST_F(NodeQueryTest, IsolateInViewport)
{
    EXPECT_FALSE(node->HasIsolateInViewport());
    int32_t isolate = 0;
    node->AddIntProperty("Attributes", "Isolate In Viewport", "0", &isolate);
    EXPECT_TRUE(node->HasIsolateInViewport());
}

} // namespace
} // namespace Vellamorph::FXBase
