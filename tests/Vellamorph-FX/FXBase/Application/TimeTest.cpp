#include "Vellamorph-Core/Core/System/BlockPool.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Time.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegmentPropertyManager.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using TestSupport::LogCapture;

TimeSegment* Segment(int32_t start, int32_t end, const std::string& name = "", int32_t uid = 0)
{
    auto* s = new TimeSegment();
    s->SetRange(start, end);
    s->name = name;
    s->uid = uid;
    return s;
}

TEST(Time, EmptyTime)
{
    Time t;
    EXPECT_EQ(t.GetStart(), INT32_MAX);
    EXPECT_EQ(t.GetEnd(), INT32_MIN);
    EXPECT_EQ(t.GetStartOffset(), INT32_MAX);
    EXPECT_EQ(t.GetDuration(), 0);
    EXPECT_EQ(t.GetEarliestSegment(), nullptr);
    EXPECT_EQ(t.GetLatestSegment(), nullptr);
    EXPECT_FALSE(t.HasMultipleSegments());
    EXPECT_FALSE(t.IsActive(0));
    bool inRange = true;
    EXPECT_EQ(t.GlobalToLocal(42, &inRange), 42);
    EXPECT_FALSE(inRange);
    inRange = true;
    EXPECT_EQ(t.LocalToGlobal(42, &inRange), 42);
    EXPECT_FALSE(inRange);

    auto* node = new Doubles::PlainNode();
    t.SetNode(node);
    node->m_timeSegmentEnabled = false;
    EXPECT_TRUE(t.IsActive(12345));
    EXPECT_TRUE(t.IsActive(-1.5));
    node->Release();
}

TEST(Time, OneSegment)
{
    Time t;
    t.AddSegment(Segment(100, 200));
    EXPECT_TRUE(t.IsActive(100));
    EXPECT_TRUE(t.IsActive(199));
    EXPECT_FALSE(t.IsActive(200));
    EXPECT_FALSE(t.IsActive(99));
    EXPECT_TRUE(t.IsActive(199.5));
    bool inRange = false;
    EXPECT_EQ(t.GlobalToLocal(200, &inRange), 100);
    EXPECT_TRUE(inRange);
    EXPECT_EQ(t.LocalToGlobal(100, &inRange), 200);
    EXPECT_FALSE(inRange);
    EXPECT_EQ(t.GetDuration(), 100);
    EXPECT_EQ(t.GlobalToLocal(150.5), 50.5);
}

TEST(Time, TwoSegmentsWithAGap)
{
    Time t;
    t.AddSegment(Segment(300, 400));
    t.AddSegment(Segment(100, 200));
    bool inRange = false;
    EXPECT_EQ(t.GlobalToLocal(350, &inRange), 250);
    EXPECT_TRUE(inRange);
    EXPECT_EQ(t.GlobalToLocal(250, &inRange), 150);
    EXPECT_FALSE(inRange);
    EXPECT_FALSE(t.IsActive(250));
    EXPECT_EQ(t.GetStart(), 100);
    EXPECT_EQ(t.GetEnd(), 400);
    EXPECT_EQ(t.GetDuration(), 300);
    EXPECT_TRUE(t.HasMultipleSegments());
}

TEST(Time, ExtremeTimesSaturate)
{
    Time t;
    t.AddSegment(Segment(-2000000000, 2000000000));
    EXPECT_EQ(t.GlobalToLocal(INT32_MAX), INT32_MAX);
    EXPECT_EQ(t.LocalToGlobal(INT32_MIN), INT32_MIN);
    EXPECT_EQ(t.GetDuration(), INT32_MAX);
}

TEST(Time, SegmentsAreSortedByStart)
{
    Time t;
    t.AddSegment(Segment(300, 400));
    t.AddSegment(Segment(100, 150));
    t.AddSegment(Segment(200, 250));
    ASSERT_EQ(t.GetNumSegments(), 3u);
    EXPECT_EQ(t.GetSegment(0)->start, 100);
    EXPECT_EQ(t.GetSegment(1)->start, 200);
    EXPECT_EQ(t.GetSegment(2)->start, 300);
    EXPECT_EQ(t.GetSegment(0)->owner, &t);
    LogCapture log;
    EXPECT_EQ(t.GetSegment(3), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "index < GetNumSegments()");
}

TEST(Time, FreeNames)
{
    Time t;
    t.AddSegment(Segment(0, 10, "S1"));
    t.AddSegment(Segment(20, 30, "S3"));
    TimeSegment* a = Segment(40, 50);
    t.AddSegment(a);
    EXPECT_EQ(a->name, "S2");
    TimeSegment* b = Segment(60, 70);
    t.AddSegment(b);
    EXPECT_EQ(b->name, "S4");
    TimeSegment* c = Segment(80, 90, "S1");
    t.AddSegment(c);
    EXPECT_EQ(c->name, "S1");
}

// A name is taken only when it is exactly "S" and the number as written: "S01", "S0", "s2"
// and "S2x" leave the number free. Over 64 segments the taken numbers are kept on the heap.
struct FreeNameCase {
    const char* label;
    std::vector<std::string> names;  // of the segments already there
    std::string expected;
};

class TimeFreeNames : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(TimeFreeNames, FirstFreeNumber)
{
    const FreeNameCase& c = GetParam();
    Time t;
    for (size_t i = 0; i < c.names.size(); ++i)
        t.AddSegment(Segment(static_cast<int32_t>(i) * 10, static_cast<int32_t>(i) * 10 + 5, c.names[i]));
    TimeSegment* fresh = Segment(100000, 100010);
    t.AddSegment(fresh);
    EXPECT_EQ(fresh->name, c.expected);
}

std::vector<std::string> Numbered(int from, int to, std::vector<std::string> more = {})
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i)
        names.push_back("S" + std::to_string(i));
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Names, TimeFreeNames,
    ::testing::Values(FreeNameCase{"Empty", {}, "S1"},
                      FreeNameCase{"LookAlikes", {"S01", "S0", "s1", "S1x", "S", "S-1"}, "S1"},
                      FreeNameCase{"Gap", {"S2", "S1", "S4"}, "S3"},
                      FreeNameCase{"BeyondTheCountIsFree", {"S2", "S3", "S99999999999"}, "S1"},
                      FreeNameCase{"AllTaken", Numbered(1, 5), "S6"},
                      FreeNameCase{"SixtyFourTaken", Numbered(1, 64), "S65"},
                      FreeNameCase{"ManyWithAGap", Numbered(1, 99, {"S101", "S100"}), "S102"},
                      FreeNameCase{"ManyMissingOne", Numbered(2, 80, {"X"}), "S1"},
                      FreeNameCase{"ManyLookAlikes", Numbered(1, 69, {"S070", "S70 "}), "S70"}),
    [](const auto& info) { return std::string(info.param.label); });

// Segments stay ordered by start, equal starts in the order they came, whether there are a
// few or many of them.
class TimeSortedSegments : public ::testing::TestWithParam<int> {};

TEST_P(TimeSortedSegments, StableByStart)
{
    const int count = GetParam();
    Time t;
    std::vector<std::pair<int32_t, int32_t>> expected;  // (start, uid)
    for (int i = 0; i < count; ++i) {
        const int32_t start = (i * 37) % 11 * 100;
        t.AddSegment(Segment(start, start + 50, "N", i + 1));
        expected.emplace_back(start, i + 1);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_EQ(t.GetNumSegments(), static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(t.GetSegment(i)->start, expected[i].first) << i;
        EXPECT_EQ(t.GetSegment(i)->uid, expected[i].second) << i;
    }
    if (count) {
        EXPECT_EQ(t.GetStart(), 0);
        EXPECT_EQ(t.GetEarliestSegment(), t.GetSegment(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, TimeSortedSegments, ::testing::Values(0, 1, 2, 3, 32, 33, 100),
                         [](const auto& info) { return "Segments" + std::to_string(info.param); });

// Segments come from the shared block pool (unless the build checks addresses) and go back
// to it, also when their Time deletes them.
TEST(TimeSegment, SegmentsUseTheSharedPool)
{
    if (!Core::kBlockPoolEnabled)
        GTEST_SKIP() << "address sanitizer build: segments are plain heap blocks";
    Core::BlockPool& pool = Core::SharedBlockPool<sizeof(TimeSegment)>();
    const size_t before = pool.GetLiveBlocks();
    {
        Time t;
        for (int i = 0; i < 300; ++i)
            t.AddSegment(Segment(i * 10, i * 10 + 5, "", i));
        EXPECT_EQ(pool.GetLiveBlocks(), before + 300);
        TimeSegment* copy = t.GetSegment(7)->Clone();
        EXPECT_EQ(copy->start, 70);
        EXPECT_EQ(copy->uid, 7);
        EXPECT_EQ(pool.GetLiveBlocks(), before + 301);
        delete copy;
        EXPECT_TRUE(t.RemoveSegment(t.GetSegment(0)));
        EXPECT_EQ(pool.GetLiveBlocks(), before + 299);
    }
    EXPECT_EQ(pool.GetLiveBlocks(), before);
}

TEST(Time, UniqueIds)
{
    Time t;
    TimeSegment* first = Segment(0, 10, "", 9);
    t.AddSegment(first);
    EXPECT_EQ(first->uid, 9);

    Time u;
    u.AddSegment(Segment(0, 10, "", 0));
    u.AddSegment(Segment(0, 10, "", 5));
    TimeSegment* clash = Segment(0, 10, "", 0);
    u.AddSegment(clash);
    EXPECT_EQ(clash->uid, 6);
    TimeSegment* fresh = Segment(0, 10, "", 7);
    u.AddSegment(fresh);
    EXPECT_EQ(fresh->uid, 7);
    LogCapture log;
    EXPECT_FALSE(u.AddSegment(nullptr));
    EXPECT_TRUE(log.Contains("invalid segment"));
}

TEST(TimeSegment, StartAndEndChecks)
{
    TimeSegment s;
    EXPECT_FALSE(s.SetStart(499, false));
    EXPECT_EQ(s.start, 0);
    EXPECT_TRUE(s.SetStart(498, false));
    EXPECT_EQ(s.start, 498);
    EXPECT_EQ(s.startOffset, 498);
    TimeSegment forced;
    EXPECT_TRUE(forced.SetStart(600, true));
    EXPECT_EQ(forced.start, 600);
    EXPECT_EQ(forced.end, 500);
    EXPECT_EQ(forced.startOffset, 600);
    TimeSegment e;
    EXPECT_FALSE(e.SetEnd(1, false));
    EXPECT_TRUE(e.SetEnd(2, false));
    EXPECT_EQ(e.end, 2);
}

TEST(TimeSegment, RangeAndMoves)
{
    TimeSegment s;
    s.SetRange(10, 10);
    EXPECT_EQ(s.end, 11);
    s.SetRange(10, 5);
    EXPECT_EQ(s.end, 11);
    s.SetRange(INT32_MAX, INT32_MAX);
    EXPECT_EQ(s.end, INT32_MAX);
    s.SetRange(0, 100);
    s.startOffset = 3;
    s.Move(50);
    EXPECT_EQ(s.start, 50);
    EXPECT_EQ(s.end, 150);
    EXPECT_EQ(s.startOffset, 3);
    EXPECT_EQ(s.SegmentToGlobal(5), 55);
    EXPECT_EQ(s.GlobalToSegment(55), 5);
    s.SetAnchors(true, true);
    EXPECT_EQ(s.anchors, 3);
    s.SetAnchors(false, true);
    EXPECT_EQ(s.anchors, 2);
    s.name = "N";
    s.uid = 4;
    TimeSegment* copy = s.Clone();
    EXPECT_EQ(copy->start, 50);
    EXPECT_EQ(copy->anchors, 2);
    EXPECT_EQ(copy->uid, 4);
    EXPECT_EQ(copy->name, "N");
    EXPECT_EQ(copy->owner, nullptr);
    delete copy;
}

TEST(Time, RemoveDuplicates)
{
    Time t;
    TimeSegment* first = Segment(0, 100);
    t.AddSegment(first);
    t.AddSegment(Segment(0, 100));
    t.AddSegment(Segment(0, 100));
    TimeSegment* longer = Segment(0, 200);
    t.AddSegment(longer);
    t.RemoveDuplicateSegments();
    ASSERT_EQ(t.GetNumSegments(), 2u);
    EXPECT_EQ(t.GetSegment(0), first);
    EXPECT_EQ(t.GetSegment(1), longer);
}

TEST(Time, Rescale)
{
    Time t;
    t.AddSegment(Segment(0, 500));
    ASSERT_TRUE(t.Rescale(100, 6000));
    EXPECT_EQ(t.GetSegment(0)->end, 30000);

    Time u;
    TimeSegment* s = Segment(1234, 1240);
    s->startOffset = 6000;
    u.AddSegment(s);
    ASSERT_TRUE(u.Rescale(6000, 25));
    EXPECT_EQ(s->start, 5);
    EXPECT_EQ(s->end, 6);
    EXPECT_EQ(s->startOffset, 25);

    Time big;
    TimeSegment* wide = Segment(0, 2000000000);
    big.AddSegment(wide);
    ASSERT_TRUE(big.Rescale(100, 6000));  // the product needs 64 bits
    EXPECT_EQ(wide->end, INT32_MAX);
    ASSERT_TRUE(big.Rescale(6000, 100));
    EXPECT_EQ(wide->end, 35791394);

    LogCapture log;
    EXPECT_FALSE(u.Rescale(-100, 6000));
    EXPECT_FALSE(u.Rescale(6000, 0));
    EXPECT_EQ(s->start, 5);
    EXPECT_EQ(log.records.size(), 2u);
}

TEST(Time, SegmentPropertyGroupsLeaveTheNode)
{
    struct SegmentNode : Doubles::PlainNode {
        bool OnTimeSegmentAdded(TimeSegment* segment) override
        {
            auto* g = new PropertyGroup("Segment");
            AddGroup(g);
            segment->SetPropertyGroup(g);
            g->Release();
            return true;
        }
    };
    auto* node = new SegmentNode();
    {
        Time t;
        t.SetNode(node);
        TimeSegment* a = Segment(0, 10);
        t.AddSegment(a);
        t.AddSegment(Segment(20, 30));
        EXPECT_EQ(node->GetNumGroups(), 2u);
        PropertyGroup* g = a->propertyGroup;
        g->AddRef();
        int32_t held = g->GetRefCount();
        EXPECT_TRUE(t.DetachSegment(a));
        EXPECT_EQ(node->GetNumGroups(), 1u);
        EXPECT_EQ(g->GetManager(), nullptr);
        EXPECT_EQ(g->GetRefCount(), held - 1);  // the manager's reference is released
        delete a;
        --held;
        EXPECT_EQ(g->GetRefCount(), held - 1);
        g->Release();
        EXPECT_FALSE(t.RemoveSegment(a));
    }
    EXPECT_EQ(node->GetNumGroups(), 0u);
    node->Release();
}

std::string SavedTime(const Time& t)
{
    auto* stream = new Core::MemStream();
    SaveContext context(stream);
    EXPECT_TRUE(t.SaveXml(&context));
    return std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
}

TEST(Time, Element)
{
    Time t;
    TimeSegment* a = Segment(0, 500, "", 1);
    a->startOffset = 7;
    a->SetAnchors(true, false);
    t.AddSegment(a);
    a->name.clear();
    t.AddSegment(Segment(600, 700, "Intro \"A\"", 2));
    EXPECT_EQ(SavedTime(t),
              "\t<Time>\r\n"
              "\t<Segment start=\"0\" end=\"500\" startOffset=\"7\" anchors=\"1\" uid=\"1\" />\r\n"
              "\t<Segment start=\"600\" end=\"700\" startOffset=\"0\" anchors=\"0\" uid=\"2\" "
              "name=\"Intro &quot;A&quot;\"/>\r\n"
              "\t</Time>\r\n");
}

TEST(Time, ElementReadsEverySegment)
{
    auto* document = new Core::XmlDocument();
    ASSERT_TRUE(document->Parse("<Time><Segment start=\" -5\" end=\"+50x\" startOffset=\"3\" anchors=\"3\" uid=\"9\" "
                                "name=\"N\"/><Other/><Segment START=\"100\" END=\"99999999999\"/></Time>", 0));
    DocumentLoadContext context(document);
    context.SetCurrentElement(document->GetChild(0));
    Time t;
    ASSERT_TRUE(t.LoadXml(&context));
    ASSERT_EQ(t.GetNumSegments(), 2u);
    const TimeSegment* a = t.GetSegment(0);
    EXPECT_EQ(a->start, -5);
    EXPECT_EQ(a->end, 50);
    EXPECT_EQ(a->startOffset, 3);
    EXPECT_EQ(a->anchors, 0);  // not read
    EXPECT_EQ(a->name, "S1");
    EXPECT_EQ(t.GetSegment(1)->end, INT32_MAX);
}

TEST(Time, BadSegmentStopsTheReader)
{
    auto* document = new Core::XmlDocument();
    ASSERT_TRUE(document->Parse("<Time><Segment start=\"1\" end=\"9\"/><Segment start=\"5\"/>"
                                "<Segment start=\"1\" end=\"2\"/></Time>", 0));
    DocumentLoadContext context(document);
    context.SetCurrentElement(document->GetChild(0));
    Time t;
    LogCapture log;
    EXPECT_FALSE(t.LoadXml(&context));
    EXPECT_EQ(t.GetNumSegments(), 1u);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "invalid timeSegment");
    EXPECT_EQ(log.records[1].message, "unable to load segment");
}

TEST(Time, WriterAndReaderChecks)
{
    LogCapture log;
    Time t;
    TimeSegment s;
    SaveContext noStream(nullptr);
    EXPECT_FALSE(t.SaveXml(nullptr));
    EXPECT_FALSE(t.SaveXml(&noStream));
    EXPECT_FALSE(s.SaveXml(&noStream));
    EXPECT_FALSE(t.LoadXml(nullptr));
    DocumentLoadContext empty;
    EXPECT_FALSE(s.LoadXml(&empty));
    ASSERT_EQ(log.records.size(), 5u);
    EXPECT_EQ(log.records[0].message, "invalid saveContext");
    EXPECT_EQ(log.records[1].message, "invalid scriptStream");
    EXPECT_EQ(log.records[2].message, "invalid scriptStream");
    EXPECT_EQ(log.records[3].message, "invalid loadContext");
    EXPECT_EQ(log.records[4].message, "invalid xmlNode");
}

TEST(TimeSegmentPropertyManager, EveryPropertyIsATimeValue)
{
    TimeSegmentPropertyManager m;
    Property* p = m.AddFloatProperty("Segment", "Fade", "0", nullptr);
    PropertyQuery widget(PropertyQuery::kWidget, p);
    EXPECT_TRUE(m.QueryPropertyUI(widget));
    EXPECT_EQ(widget.widget, 10);
    PropertyQuery other(PropertyQuery::kStep, p);
    EXPECT_FALSE(m.QueryPropertyUI(other));
}

} // namespace
} // namespace Vellamorph::FXBase
