#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::TestEffect;

TimeSegment* Segment(int32_t start, int32_t end)
{
    auto* s = new TimeSegment();
    s->SetRange(start, end);
    return s;
}

class NodeTimePropertiesTest : public ::testing::Test {
protected:
    NodeTimePropertiesTest()
    {
        document.timelineFps = 25;
        layer.time.AddSegment(Segment(1000, 90000));
        node->m_time.AddSegment(Segment(0, 500));
        layer.AddNode(node);
        node->Release();
    }

    PropertyNumber* Number(const char* name)
    {
        return static_cast<PropertyNumber*>(node->PropertyManager::FindProperty("Time", name));
    }
    std::string Text(const char* name) { return Number(name)->GetValueString(); }

    Document document;  // time base 6000
    Layer layer;
    TestEffect* node = new TestEffect();
};

TEST_F(NodeTimePropertiesTest, NewNodeInAnOffsetLayer)
{
    node->AddTimeProperties();
    PropertyGroup* group = node->FindGroup("Time");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->expanded);
    ASSERT_EQ(group->GetNumProperties(), 7u);
    EXPECT_EQ(group->GetProperty(0)->name, "Duration");
    EXPECT_EQ(group->GetProperty(6)->name, "Set End to Current Time");
    EXPECT_FLOAT_EQ(Number("Node Time")->GetChannel(0), 1000.0f);
    EXPECT_FLOAT_EQ(Number("Node Time")->GetChannel(1), 1500.0f);
    EXPECT_FLOAT_EQ(Number("Duration (Timecode)")->GetChannel(0), 500.0f);
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetChannel(0), 2.0f);
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetRangeMax(), 2.0f);
    EXPECT_EQ(Text("Time Segment Enabled"), "1");
    EXPECT_EQ(Text("Duration"), "1");
    EXPECT_TRUE(Number("Time Segment Enabled")->HasAlias("Time Bar Enabled"));
    EXPECT_EQ(Number("Time Segment Enabled")->aliases,
              (std::vector<std::string>{"Time Bar Enabled", "Show Time Bar"}));
    EXPECT_TRUE(Number("Duration")->isInt);
    EXPECT_EQ(Number("Duration")->GetBoundVariable(), nullptr);
}

TEST_F(NodeTimePropertiesTest, LaterCallsRefreshButKeepTheRange)
{
    node->AddTimeProperties();
    node->m_time.GetSegment(0)->SetEnd(12000, false);
    node->m_timeSegmentEnabled = false;
    node->AddTimeProperties();
    EXPECT_EQ(node->FindGroup("Time")->GetNumProperties(), 7u);
    EXPECT_EQ(node->GetNumGroups(), 1u);
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetChannel(0), 50.0f);
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetRangeMax(), 2.0f);
    EXPECT_EQ(Text("Time Segment Enabled"), "0");
}

TEST_F(NodeTimePropertiesTest, DurationFollowsTheAnchorsOfASingleSegment)
{
    node->m_time.GetSegment(0)->anchors = 3;
    node->AddTimeProperties();
    EXPECT_EQ(Text("Duration"), "0");
    node->m_time.GetSegment(0)->anchors = 1;
    node->AddTimeProperties();
    EXPECT_EQ(Text("Duration"), "1");
    node->m_time.GetSegment(0)->anchors = 3;
    auto* second = Segment(1000, 2000);
    second->anchors = 3;
    node->m_time.AddSegment(second);
    node->AddTimeProperties();
    EXPECT_EQ(Text("Duration"), "1");
    node->m_time.RemoveAllSegments();
    node->AddTimeProperties();
    EXPECT_EQ(Text("Duration"), "0");
}

TEST_F(NodeTimePropertiesTest, ShapesWithoutTimeGroup)
{
    for (int32_t shape : {1, 12, 13, 16, 22, 24}) {
        node->m_nodeShape = shape;
        node->AddTimeProperties();
        EXPECT_EQ(node->FindGroup("Time"), nullptr) << shape;
    }
}

TEST_F(NodeTimePropertiesTest, OlderGroupGainsOnlyTheMissingProperty)
{
    node->AddTimeProperties();
    PropertyGroup* group = node->FindGroup("Time");
    Property* last = group->FindProperty("Set End to Current Time");
    group->DeleteProperty(last);
    Number("Set Start to Current Time")->SetValueFromText("1");
    node->AddTimeProperties();
    ASSERT_EQ(group->GetNumProperties(), 7u);
    EXPECT_EQ(group->GetProperty(6)->name, "Set End to Current Time");
    EXPECT_EQ(Text("Set Start to Current Time"), "1");
}

TEST_F(NodeTimePropertiesTest, NodeOutsideALayerHasNoOffset)
{
    auto* loose = new TestEffect();
    loose->m_time.AddSegment(Segment(100, 700));
    loose->AddTimeProperties();
    auto* p = static_cast<PropertyNumber*>(loose->PropertyManager::FindProperty("Time", "Node Time"));
    EXPECT_FLOAT_EQ(p->GetChannel(0), 100.0f);
    EXPECT_FLOAT_EQ(p->GetChannel(1), 700.0f);
    loose->Release();
}

TEST_F(NodeTimePropertiesTest, LongNodesCountFramesIn64Bits)
{
    document.timelineFps = 30;
    node->m_time.GetSegment(0)->SetRange(0, 2000000000);
    node->AddTimeProperties();
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetChannel(0), 10000000.0f);
}

TEST_F(NodeTimePropertiesTest, WithoutDocumentFramesStayUnchanged)
{
    node->AddTimeProperties();
    Document::SetCurrent(nullptr);
    node->m_time.GetSegment(0)->SetEnd(12000, false);
    node->AddTimeProperties();
    EXPECT_FLOAT_EQ(Number("Duration (Frames)")->GetChannel(0), 2.0f);
    EXPECT_FLOAT_EQ(Number("Duration (Timecode)")->GetChannel(0), 12000.0f);
    Document::SetCurrent(&document);
}

} // namespace
} // namespace Vellamorph::FXBase
