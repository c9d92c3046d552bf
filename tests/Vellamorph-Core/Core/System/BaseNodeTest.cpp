#include "Vellamorph-Core/Core/System/BaseNode.h"

#include "Vellamorph-Core/Core/System/MemoryPoolAllocator.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Vellamorph::Core::BaseNode;
using Vellamorph::Core::Matrix44;
using Vellamorph::TestSupport::LogCapture;

TEST(BaseNodeTest, Defaults)
{
    BaseNode node;
    EXPECT_EQ(node.flags, 0x809u);
    EXPECT_EQ(node.startTime, 0.0);
    EXPECT_EQ(node.endTime, 0.0);
    EXPECT_EQ(node.defaultOffset, 0.0);
    EXPECT_EQ(node.documentTag, 0);
    EXPECT_EQ(node.orderKey1, 0);
    EXPECT_EQ(node.orderKey2, 0);
    EXPECT_STREQ(node.GetName(), "");
    EXPECT_EQ(node.GetNumTimeSegments(), 0u);
    for (const auto& m : node.transforms)
        EXPECT_EQ(m, Matrix44());
    EXPECT_EQ(node.GetTypeId(), 1u);
    EXPECT_FALSE(node.IsKindOf(1));
    EXPECT_EQ(node.FindEnvelope("x"), nullptr);
    EXPECT_EQ(node.FindNodeInput("x"), nullptr);
}

TEST(BaseNodeTest, CreateCloneFallThroughIsReported)
{
    LogCapture log;
    BaseNode node;
    EXPECT_EQ(node.CreateClone(), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_EQ(log.records[0].message, "Error: should never fall through to Core::BaseNode::CreateClone()");
    EXPECT_EQ(log.records[0].file, "Vellamorph-Core/Core/System/BaseNode.cpp");
}

TEST(BaseNodeTest, NewNodeIsInactiveUntilItsTimeLimitIsLifted)
{
    BaseNode node;
    for (double t : {-1.0, 0.0, 5.0})
        EXPECT_FALSE(node.IsActiveAtTime(t)) << t;
    node.flags &= ~BaseNode::kFlagTimeLimited;
    for (double t : {-1.0, 0.0, 5.0})
        EXPECT_TRUE(node.IsActiveAtTime(t)) << t;
    EXPECT_EQ(node.GetTimeOffsetAtTime(0.0), 0.0);
}

TEST(BaseNodeTest, TimeRangeWithoutSegments)
{
    BaseNode node;
    node.startTime = 10;
    node.endTime = 20;
    node.defaultOffset = 3;
    EXPECT_FALSE(node.IsActiveAtTime(-0.001));
    EXPECT_TRUE(node.IsActiveAtTime(-1e-7));  // within eps
    EXPECT_TRUE(node.IsActiveAtTime(0.0));
    EXPECT_TRUE(node.IsActiveAtTime(9.99));
    EXPECT_FALSE(node.IsActiveAtTime(10.0 - 5e-7));  // the upper end less eps is outside
    EXPECT_FALSE(node.IsActiveAtTime(10.0));
    EXPECT_EQ(node.GetTimeOffsetAtTime(5.0), 3.0);
}

TEST(BaseNodeTest, SegmentsTestTheTimePlusStart)
{
    BaseNode node;
    node.startTime = 10;
    node.defaultOffset = -1;
    node.AddTimeSegment(10, 12, 0.5);
    node.AddTimeSegment(15, 16, 2.5);
    EXPECT_TRUE(node.IsActiveAtTime(0.0));
    EXPECT_EQ(node.GetTimeOffsetAtTime(0.0), 0.5);
    EXPECT_FALSE(node.IsActiveAtTime(3.0));
    EXPECT_EQ(node.GetTimeOffsetAtTime(3.0), -1.0);
    EXPECT_TRUE(node.IsActiveAtTime(5.5));
    EXPECT_EQ(node.GetTimeOffsetAtTime(5.5), 2.5);
    node.ClearTimeSegments();
    EXPECT_EQ(node.GetNumTimeSegments(), 0u);
}

TEST(BaseNodeTest, FifthSegmentMovesToTheHeapAndIsFound)
{
    BaseNode node;
    for (int i = 0; i < 9; ++i)
        node.AddTimeSegment(i * 10.0, i * 10.0 + 1, i);
    EXPECT_EQ(node.GetNumTimeSegments(), 9u);
    EXPECT_TRUE(node.IsActiveAtTime(40.5));
    EXPECT_EQ(node.GetTimeOffsetAtTime(40.5), 4.0);
    EXPECT_EQ(node.GetTimeOffsetAtTime(80.5), 8.0);
    EXPECT_EQ(node.GetTimeSegment(8).start, 80.0);
    node.ClearTimeSegments();
    node.AddTimeSegment(0, 1, 7);
    EXPECT_EQ(node.GetTimeOffsetAtTime(0.5), 7.0);
}

TEST(BaseNodeTest, NameIsCutToItsField)
{
    BaseNode node;
    node.SetName("Camera");
    EXPECT_STREQ(node.GetName(), "Camera");
    const std::string longName(60, 'x');
    node.SetName(longName.c_str());
    EXPECT_EQ(std::string(node.GetName()), std::string(39, 'x'));
    node.SetName(nullptr);
    EXPECT_STREQ(node.GetName(), "");
}

TEST(BaseNodeTest, NodesShareThreePoolsThatGoWithTheLast)
{
    ASSERT_EQ(BaseNode::GetNodePool(0), nullptr);  // no node alive between tests
    auto first = std::make_unique<BaseNode>();
    auto* big = BaseNode::GetNodePool(0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetSlotSize(), 4096u);
    EXPECT_EQ(big->GetSlotsPerBlock(), 256u);
    EXPECT_EQ(BaseNode::GetNodePool(1)->GetSlotSize(), 136u);
    EXPECT_EQ(BaseNode::GetNodePool(1)->GetSlotsPerBlock(), 8192u);
    EXPECT_EQ(BaseNode::GetNodePool(2)->GetSlotSize(), 648u);
    EXPECT_EQ(big->GetRefCount(), 1);
    {
        BaseNode second;
        EXPECT_EQ(BaseNode::GetNodePool(0), big);
        EXPECT_EQ(big->GetRefCount(), 2);
    }
    EXPECT_EQ(big->GetRefCount(), 1);
    EXPECT_EQ(BaseNode::GetCurrentNodePool(), nullptr);
    BaseNode::UseNodePool();
    EXPECT_EQ(BaseNode::GetCurrentNodePool(), big);
    BaseNode::ClearNodePool();
    EXPECT_EQ(BaseNode::GetCurrentNodePool(), nullptr);
    BaseNode::UseNodePool();
    first.reset();
    EXPECT_EQ(BaseNode::GetNodePool(0), nullptr);
    EXPECT_EQ(BaseNode::GetCurrentNodePool(), nullptr);  // not left dangling
}
