#include "Vellamorph-Core/Core/System/RefCounter.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

struct Counted : Core::RefCounter {
    explicit Counted(int* d) : destroyed(d) {}
    ~Counted() override { ++*destroyed; }
    void ForceCount(int32_t c) { m_refCount = c; }
    int* destroyed;
};

TEST(RefCounter, CountsAndDeletesOnce)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    EXPECT_EQ(o->GetRefCount(), 1);
    EXPECT_EQ(o->AddRef(), 1);
    EXPECT_EQ(o->GetRefCount(), 2);
    EXPECT_EQ(o->Release(), 1);
    EXPECT_EQ(o->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounter, AddRefAtZeroAssertsAndStillIncrements)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    Counted o(&destroyed);
    o.ForceCount(0);
    EXPECT_EQ(o.AddRef(), 0);
    EXPECT_EQ(o.GetRefCount(), 1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "m_refCount>0");
    EXPECT_EQ(log.records[0].message, "adding refcount on 0 refcount object");
    o.ForceCount(0);
}

TEST(RefCounter, ReleaseAtZeroAssertsAndDeletesNothing)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    o->ForceCount(0);
    EXPECT_EQ(o->Release(), -1);
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "object is allready released");
    o->ForceCount(0);
    delete o;
}

TEST(RefCounter, DeletingLiveObjectAssertsOnce)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    delete new Counted(&destroyed);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "m_refCount==0");
    EXPECT_EQ(log.records[0].message, "deleting refcount object with more then 0 references");
}

TEST(RefCounter, WatchedObjectTracesEveryChange)
{
    TestSupport::LogCapture log;
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    Core::RefCounter::Watch(o);
    o->AddRef();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 0);
    EXPECT_EQ(log.records[0].message.rfind("RefCounter::AddRef 0x", 0), 0u);
    EXPECT_EQ(log.records[0].message.substr(log.records[0].message.size() - 2), ",1");
    log.Clear();
    o->Release();
    o->Release();
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[1].message.substr(log.records[1].message.size() - 2), ",1");
    EXPECT_EQ(log.records[2].message.substr(log.records[2].message.size() - 2), ",0");
    EXPECT_EQ(destroyed, 1);
}

// The same changes give the same answers, misuse reports and deletes whether or not some
// address is watched, and only the watched address leaves traces.
struct CountSequence {
    const char* name;
    int32_t start;
    std::string steps;  // '+' AddRef, '-' Release
    std::vector<int32_t> answers;
    int asserts;
    int deletes;
};

class RefCounterSequenceTest : public ::testing::TestWithParam<CountSequence> {
protected:
    // Runs the steps on a fresh object; answers, assertion records and deletes.
    void Run(std::vector<int32_t>& answers, int& asserts, int& deletes)
    {
        const CountSequence& c = GetParam();
        TestSupport::LogCapture log;
        int destroyed = 0;
        auto* o = new Counted(&destroyed);
        o->ForceCount(c.start);
        answers.clear();
        for (const char step : c.steps)
            answers.push_back(step == '+' ? o->AddRef() : o->Release());
        asserts = static_cast<int>(log.records.size());
        for (const auto& record : log.records)
            EXPECT_NE(record.level, 0) << record.message;  // no trace of an unwatched object
        deletes = destroyed;
        if (destroyed == 0) {
            o->ForceCount(0);
            delete o;
        }
    }
};

TEST_P(RefCounterSequenceTest, AnswersDoNotDependOnWatching)
{
    const CountSequence& c = GetParam();
    std::vector<int32_t> answers;
    int asserts = 0, deletes = 0;
    Run(answers, asserts, deletes);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(asserts, c.asserts);
    EXPECT_EQ(deletes, c.deletes);

    static int other = 0;
    Core::RefCounter::Watch(&other);
    Run(answers, asserts, deletes);
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(asserts, c.asserts);
    EXPECT_EQ(deletes, c.deletes);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RefCounterSequenceTest,
    ::testing::Values(CountSequence{"UpAndDown", 1, "++--", {1, 2, 2, 1}, 0, 0},
                      CountSequence{"DownToDelete", 3, "---", {2, 1, 0}, 0, 1},
                      CountSequence{"AddAtZero", 0, "+", {0}, 1, 0},
                      CountSequence{"ReleaseAtZero", 0, "-+", {-1, -1}, 1, 0},
                      CountSequence{"NegativeCounts", -3, "+-", {-3, -3}, 0, 0}),
    [](const ::testing::TestParamInfo<CountSequence>& info) { return std::string(info.param.name); });

} // namespace
