#include "Vellamorph-Core/Core/System/StopWatch.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::StopWatch;

namespace {

TEST(StopWatch, StartAfterStopResumes)
{
    TestSupport::ManualClock clock;
    StopWatch watch;
    watch.Start();
    clock.Advance(1.0);
    watch.Stop();
    clock.Advance(5.0);
    EXPECT_DOUBLE_EQ(watch.GetElapsedSeconds(), 1.0);
    watch.Start();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(watch.GetElapsedSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(watch.GetElapsedMilliseconds(), 2000.0);
    EXPECT_EQ(watch.GetElapsedTicks(), 2 * TestSupport::ManualClock::kFrequency);
}

TEST(StopWatch, RestartBeginsAtZeroAndResetStops)
{
    TestSupport::ManualClock clock;
    StopWatch watch;
    watch.Start();
    clock.Advance(3.0);
    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(watch.GetElapsedSeconds(), 0.5);
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
}

TEST(StopWatch, RepeatedStartOrStopChangesNothing)
{
    TestSupport::ManualClock clock;
    StopWatch watch;
    watch.Stop();
    watch.Start();
    clock.Advance(1.0);
    watch.Start();  // does not restart
    clock.Advance(1.0);
    watch.Stop();
    watch.Stop();
    EXPECT_DOUBLE_EQ(watch.GetElapsedSeconds(), 2.0);
}

TEST(StopWatch, ReportsTheCounterFrequency)
{
    TestSupport::ManualClock clock;
    EXPECT_EQ(StopWatch::GetFrequency(), TestSupport::ManualClock::kFrequency);
    EXPECT_TRUE(StopWatch::IsHighResolutionAvailable());
}

} // namespace
