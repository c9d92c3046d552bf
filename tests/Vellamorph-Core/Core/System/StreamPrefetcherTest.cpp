#include "Vellamorph-Core/Core/System/StreamPrefetcher.h"

#include "Platform/System/WaitableEvent.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace Vellamorph;
using Core::BaseStreamCacheFrame;

namespace {

struct Journal {
    std::mutex mutex;
    std::vector<int> begun;
    std::vector<int> loaded;
    std::vector<int> ended;
    int deleted = 0;
};

class TestFrame : public BaseStreamCacheFrame {
public:
    explicit TestFrame(Journal& j) : journal(j) {}
    ~TestFrame() override { ++journal.deleted; }
    void BeginLoad(int32_t n) override { journal.begun.push_back(n); }
    void EndLoad() override { journal.ended.push_back(frameIndex); }
    Journal& journal;
};

class TestPrefetcher : public Core::StreamPrefetcher {
public:
    TestPrefetcher(int32_t frames, int slots, bool gateOpen = true)
    {
        if (gateOpen)
            gate.Set();
        for (int i = 0; i < slots; ++i)
            cacheFrames.PushBack(new TestFrame(journal));
        frameCount = frames;
    }
    ~TestPrefetcher() override
    {
        gate.Set();
        Stop();
    }
    void LoadFrame(BaseStreamCacheFrame*, int32_t n) override
    {
        gate.Wait(Platform::WaitableEvent::kInfinite);
        std::lock_guard<std::mutex> lock(journal.mutex);
        journal.loaded.push_back(n);
    }
    void OnFrameFetched(BaseStreamCacheFrame*) override { ++fetched; }

    std::vector<int> Loaded()
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        return journal.loaded;
    }
    int32_t State(uint32_t slot)
    {
        thread->Lock();
        const int32_t s = cacheFrames[slot]->state;
        thread->Unlock();
        return s;
    }

    Journal journal;
    Platform::WaitableEvent gate{true};
    int fetched = 0;
};

std::vector<uint32_t> QueueOf(const Core::StreamPrefetcher& p)
{
    return std::vector<uint32_t>(p.queue.begin(), p.queue.end());
}

TEST(StreamPrefetcher, RequestWrapsAroundTheFrameCountInOrder)
{
    TestPrefetcher p(5, 2);
    ASSERT_TRUE(p.StartThread());
    // Holding the worker's lock keeps it from taking the queue while we look at it.
    p.thread->Lock();
    p.RequestFrames(4, 2);
    EXPECT_EQ(QueueOf(p), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(p.cacheFrames[0]->frameIndex, 4);
    EXPECT_EQ(p.cacheFrames[1]->frameIndex, 0);
    EXPECT_EQ(p.cacheFrames[0]->state, BaseStreamCacheFrame::kQueued);
    EXPECT_EQ(p.journal.begun, (std::vector<int>{4, 0}));
    p.thread->Unlock();

    EXPECT_EQ(p.FetchFrame(4, true), 0);
    EXPECT_EQ(p.FetchFrame(0, true), 1);
    EXPECT_EQ(p.Loaded(), (std::vector<int>{4, 0}));
    EXPECT_EQ(p.journal.ended, (std::vector<int>{4, 0}));
    EXPECT_EQ(p.fetched, 2);
}

TEST(StreamPrefetcher, BothSlotsBusyMeansCouldntFetch)
{
    TestSupport::LogCapture log;
    TestPrefetcher p(10, 2, /*gateOpen*/ false);
    ASSERT_TRUE(p.StartThread());
    p.RequestFrames(0, 2);
    EXPECT_EQ(p.FetchFrame(2, false), -1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "couldnt fetch");
    EXPECT_EQ(p.journal.begun, (std::vector<int>{0, 1}));

    // Still queued or loading: no wait gives -1 without a message.
    log.Clear();
    EXPECT_EQ(p.FetchFrame(0, false), -1);
    EXPECT_TRUE(log.records.empty());
    EXPECT_TRUE(p.journal.ended.empty());
}

TEST(StreamPrefetcher, WaitingFetchEndsTheLoadOnceAndHandsOutAgain)
{
    TestPrefetcher p(10, 2, /*gateOpen*/ false);
    ASSERT_TRUE(p.StartThread());
    p.RequestFrames(3, 1);
    EXPECT_EQ(p.FetchFrame(3, false), -1);
    p.gate.Set();
    EXPECT_EQ(p.FetchFrame(3, true), 0);
    EXPECT_EQ(p.State(0), BaseStreamCacheFrame::kIdle);
    EXPECT_EQ(p.cacheFrames[0]->age, 0);
    // Already handed out: the same slot at once, no second EndLoad.
    EXPECT_EQ(p.FetchFrame(3, false), 0);
    EXPECT_EQ(p.journal.ended, (std::vector<int>{3}));
    EXPECT_EQ(p.fetched, 1);
}

TEST(StreamPrefetcher, ThreeFramesIntoTwoSlotsCachesTheFirstTwo)
{
    TestPrefetcher p(10, 2);
    ASSERT_TRUE(p.StartThread());
    p.thread->Lock();
    p.RequestFrames(7, 3);
    EXPECT_EQ(p.journal.begun, (std::vector<int>{7, 8}));
    EXPECT_EQ(p.FindFrame(9), -1);
    p.thread->Unlock();
}

TEST(StreamPrefetcher, MissingFrameReusesTheLongestUnusedSlot)
{
    TestPrefetcher p(10, 2);
    ASSERT_TRUE(p.StartThread());
    EXPECT_EQ(p.FetchFrame(0, true), 0);
    EXPECT_EQ(p.FetchFrame(1, true), 1);
    // Frame 0 is used twice more, so slot 1 has gone longer unused.
    EXPECT_EQ(p.FetchFrame(0, true), 0);
    EXPECT_EQ(p.FetchFrame(0, true), 0);
    EXPECT_EQ(p.cacheFrames[0]->age, 1);
    EXPECT_EQ(p.cacheFrames[1]->age, 2);
    EXPECT_EQ(p.FetchFrame(2, true), 1);
    EXPECT_EQ(p.FindFrame(1), -1);
    EXPECT_EQ(p.FindFrame(0), 0);
}

struct PickCase {
    const char* name;
    std::vector<int32_t> states;
    std::vector<int32_t> ages;
    int32_t expected;
};

class PickSlotTable : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickSlotTable, PicksTheOldestIdleOrLoadedSlot)
{
    const PickCase& c = GetParam();
    TestPrefetcher p(10, int(c.states.size()));
    for (size_t i = 0; i < c.states.size(); ++i) {
        p.cacheFrames[uint32_t(i)]->state = c.states[i];
        p.cacheFrames[uint32_t(i)]->age = c.ages[i];
    }
    EXPECT_EQ(p.PickSlot(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    StreamPrefetcher, PickSlotTable,
    ::testing::Values(PickCase{"OldestWins", {0, 3, 0}, {4, 9, 2}, 1},
                      PickCase{"BusySlotsDoNotCompete", {1, 2, 0}, {900, 900, 3}, 2},
                      PickCase{"TiesGoToTheFirst", {3, 0, 0}, {1, 5, 5}, 1},
                      PickCase{"AllBusyFallsBackToSlotZero", {1, 2}, {7, 8}, 0},
                      PickCase{"NoAgeAboveZeroFallsBackToSlotZero", {2, 0, 3}, {5, 0, 0}, 0}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(StreamPrefetcher, AgesOfIdleSlotsGrowToAtMostAThousand)
{
    TestPrefetcher p(10, 2);
    ASSERT_TRUE(p.StartThread());
    p.thread->Lock();
    p.RequestFrames(0, 1);
    EXPECT_EQ(p.cacheFrames[0]->age, 0);      // queued slots do not age
    EXPECT_EQ(p.cacheFrames[1]->age, 1000);   // capped
    p.thread->Unlock();
    EXPECT_EQ(p.FetchFrame(0, true), 0);
    p.RequestFrames(0, 1);
    EXPECT_EQ(p.cacheFrames[0]->age, 1);  // held, so used (age 0), then aged once
}

TEST(StreamPrefetcher, WithoutFramesOrThreadNothingIsRequested)
{
    TestSupport::LogCapture log;
    TestPrefetcher noThread(10, 2);
    noThread.RequestFrames(0, 2);
    EXPECT_TRUE(noThread.queue.Count() == 0);
    EXPECT_EQ(noThread.FetchFrame(0, true), -1);

    TestPrefetcher noFrames(0, 2);
    ASSERT_TRUE(noFrames.StartThread());
    noFrames.RequestFrames(0, 2);
    EXPECT_TRUE(noFrames.journal.begun.empty());
    EXPECT_EQ(noFrames.FetchFrame(0, false), -1);
    EXPECT_TRUE(log.Contains("couldnt fetch"));
}

TEST(StreamPrefetcher, NegativeFrameNumbersWrapIntoRange)
{
    TestPrefetcher p(5, 2);
    ASSERT_TRUE(p.StartThread());
    p.thread->Lock();
    p.RequestFrames(-1, 2);
    EXPECT_EQ(p.journal.begun, (std::vector<int>{4, 0}));
    p.thread->Unlock();
}

TEST(StreamPrefetcher, StopDeletesTheCacheFramesAndTheThread)
{
    TestPrefetcher p(10, 3);
    ASSERT_TRUE(p.StartThread());
    EXPECT_EQ(p.FetchFrame(1, true), 0);
    p.Stop();
    EXPECT_EQ(p.thread, nullptr);
    EXPECT_EQ(p.cacheFrames.Count(), 0u);
    EXPECT_EQ(p.queue.Count(), 0u);
    EXPECT_EQ(p.journal.deleted, 3);
    p.Stop();
    EXPECT_EQ(p.journal.deleted, 3);
}

TEST(StreamPrefetcher, LoadSlotNowAndProcessQueueOnceRunOnTheCaller)
{
    TestPrefetcher p(10, 2);
    p.cacheFrames[1]->frameIndex = 6;
    p.LoadSlotNow(1);
    EXPECT_EQ(p.cacheFrames[1]->state, BaseStreamCacheFrame::kLoaded);
    EXPECT_EQ(p.Loaded(), (std::vector<int>{6}));
    // Without a thread a pass does nothing.
    p.queue.PushBack(0);
    p.ProcessQueueOnce();
    EXPECT_EQ(p.queue.Count(), 1u);
}

TEST(StreamPrefetcher, LoadSlotNowOutOfRangeIsReported)
{
    TestSupport::LogCapture log;
    TestPrefetcher p(10, 2);
    p.LoadSlotNow(2);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].message, "StreamPrefetcher.LoadSlotNow: index out of bounds");
    EXPECT_TRUE(p.Loaded().empty());
}

} // namespace
