#include "Vellamorph-FX/FXBase/Application/CuePoint.h"
#include "Vellamorph-FX/FXBase/Application/CuePointManager.h"
#include "Vellamorph-FX/FXBase/Application/DisplayGroup.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

CuePoint* Add(CuePointManager& manager, int32_t time, const std::string& name)
{
    CuePoint* point = manager.AddCuePoint();
    point->time = time;
    point->name = name;
    return point;
}

std::string Listing(const CuePointManager& manager)
{
    std::string s;
    for (const CuePoint* p : manager.cuePoints)
        s += "(" + std::to_string(p->time) + "," + p->name + ")";
    return s;
}

TEST(CuePoints, SortByTimeThenNameIgnoringCase)
{
    CuePointManager manager(nullptr);
    Add(manager, 10, "b");
    Add(manager, 5, "Z");
    Add(manager, 10, "A");
    manager.Sort();
    EXPECT_EQ(Listing(manager), "(5,Z)(10,A)(10,b)");
}

TEST(CuePoints, SortComparesTimesAsSignedNumbers)
{
    CuePointManager manager(nullptr);
    Add(manager, 1, "x");
    Add(manager, -3, "y");
    manager.Sort();
    EXPECT_EQ(Listing(manager), "(-3,y)(1,x)");
}

TEST(CuePoints, FindAtTimeIsExactAndTakesTheEarlier)
{
    CuePointManager manager(nullptr);
    CuePoint* first = Add(manager, 10, "a");
    Add(manager, 10, "b");
    Add(manager, 20, "c");
    EXPECT_EQ(manager.FindCuePointAtTime(10), first);
    EXPECT_EQ(manager.FindCuePointAtTime(15), nullptr);
}

TEST(CuePoints, CopyToReplacesTheOtherList)
{
    CuePointManager source(nullptr);
    Add(source, 1, "one")->colour = 0x123456;
    CuePointManager target(nullptr);
    Add(target, 9, "old");
    source.CopyTo(&target);
    EXPECT_EQ(Listing(target), "(1,one)");
    EXPECT_EQ(target.cuePoints[0]->owner, &target);
    EXPECT_EQ(target.cuePoints[0]->colour, 0x123456u);
    EXPECT_NE(target.cuePoints[0], source.cuePoints[0]);
    CuePointManager* clone = source.Clone();
    EXPECT_EQ(Listing(*clone), "(1,one)");
    delete clone;
}

TEST(CuePoints, RemoveDeletesOnlyListedPoints)
{
    CuePointManager manager(nullptr);
    CuePoint* a = Add(manager, 1, "a");
    CuePoint stranger(nullptr);
    manager.RemoveCuePoint(&stranger);
    EXPECT_EQ(manager.GetNumCuePoints(), 1u);
    manager.RemoveCuePoint(a);
    EXPECT_EQ(manager.GetNumCuePoints(), 0u);
}

TEST(CuePoints, WrittenElements)
{
    CuePointManager manager(nullptr);
    NodeDoubles::MemorySave empty;
    ASSERT_TRUE(manager.SaveXml(&empty.context));
    EXPECT_EQ(empty.Text(), "\t\t<CuePointManager>\r\n\t\t</CuePointManager>\r\n");

    Add(manager, 0, "");
    Add(manager, 250, "Drop \"here\"")->colour = 0xFFFFFFFF;
    NodeDoubles::MemorySave save;
    ASSERT_TRUE(manager.SaveXml(&save.context));
    EXPECT_EQ(save.Text(),
              "\t\t<CuePointManager>\r\n"
              "\t\t\t<CuePoint name=\"\" time=\"0\" colour=\"7357765\" />\r\n"
              "\t\t\t<CuePoint name=\"Drop &quot;here&quot;\" time=\"250\" colour=\"-1\" />\r\n"
              "\t\t</CuePointManager>\r\n");
}

TEST(CuePoints, WritersCheckTheirContext)
{
    TestSupport::LogCapture log;
    CuePointManager manager(nullptr);
    EXPECT_FALSE(manager.SaveXml(nullptr));
    SaveContext noStream(nullptr);
    EXPECT_FALSE(manager.SaveXml(&noStream));
    CuePoint point(nullptr);
    EXPECT_FALSE(point.SaveXml(nullptr));
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "invalid saveCtx");
    EXPECT_EQ(log.records[1].message, "invalid scriptStream");
    EXPECT_EQ(log.records[2].message, "invalid saveCtx");
}

struct KeyCase {
    const char* name;
    int32_t counter;
    int32_t loaded;
    int32_t key;
    int32_t counterAfter;
};

class DisplayGroupKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DisplayGroupKeys, LoadingAKeyRaisesTheCounterPastIt)
{
    const KeyCase& c = GetParam();
    DisplayGroup::SetKeyCounter(c.counter);
    DisplayGroup group;
    EXPECT_EQ(group.key, c.counter);
    group.SetKey(c.loaded);
    EXPECT_EQ(group.key, c.key);
    EXPECT_EQ(DisplayGroup::GetKeyCounter(), c.counterAfter);
}

INSTANTIATE_TEST_SUITE_P(DisplayGroup, DisplayGroupKeys,
                         ::testing::Values(KeyCase{"Higher", 3, 7, 7, 8}, KeyCase{"Lower", 10, 3, 3, 11},
                                           KeyCase{"MinusOne", 5, -1, -1, 6}, KeyCase{"MinusFive", 5, -5, -5, -4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayGroups, KeysCountUpAndGroupsWriteTwoLines)
{
    DisplayGroup::SetKeyCounter(1);
    DisplayGroup first;
    DisplayGroup second;
    EXPECT_EQ(first.key, 1);
    EXPECT_EQ(second.key, 2);
    EXPECT_EQ(first.GetTreeNodeType(), 8);
    EXPECT_FALSE(first.ToggleVisible());
    first.SetName("Lights");
    NodeDoubles::MemorySave save;
    ASSERT_TRUE(first.SaveXml(&save.context));
    EXPECT_EQ(save.Text(), "\t\t\t<DisplayGroup name=\"Lights\" visible=\"0\" key=\"1\">\r\n\t\t\t</DisplayGroup>\r\n");
}

} // namespace
} // namespace Vellamorph::FXBase
