#include "Vellamorph-Core/Core/System/PerfTimer.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::PerfTimer;

namespace {

TEST(PerfTimer, NotStartedReportsZeroAndIgnoresTicks)
{
    TestSupport::ManualClock clock;
    PerfTimer timer(false);
    clock.Advance(0.5);
    timer.Tick();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
    EXPECT_EQ(timer.GetDeltaSeconds(), 0.0);
    EXPECT_EQ(timer.GetRate(), 0.0);
    EXPECT_EQ(timer.tickCount, 0.0);
}

TEST(PerfTimer, OneTickMeasuresStepAndElapsed)
{
    TestSupport::ManualClock clock;
    PerfTimer timer(true);
    clock.Advance(0.016);
    timer.Tick();
    EXPECT_DOUBLE_EQ(timer.GetDeltaSeconds(), 0.016);
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 0.016);
    // Elapsed runs to the last tick, not to the moment of the call.
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 0.016);
}

TEST(PerfTimer, RateIsMeasuredOnThe61stTick)
{
    TestSupport::ManualClock clock;
    PerfTimer timer(true);
    for (int i = 0; i < 60; ++i) {
        clock.Advance(0.02);
        timer.Tick();
    }
    EXPECT_EQ(timer.GetRate(), 0.0);
    clock.Advance(0.02);
    timer.Tick();
    EXPECT_NEAR(timer.GetRate(), 61.0 / (61 * 0.02), 1e-9);
    EXPECT_EQ(timer.tickCount, 0.0);
    EXPECT_EQ(timer.accumulatedSeconds, 0.0);
}

TEST(PerfTimer, ToggleRestartsAStoppedTimer)
{
    TestSupport::ManualClock clock;
    PerfTimer timer(true);
    clock.Advance(2.0);
    timer.Tick();
    timer.Toggle();
    EXPECT_FALSE(timer.IsRunning());
    clock.Advance(1.0);
    timer.Tick();
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 2.0);  // a stopped timer keeps its values
    timer.Toggle();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
    clock.Advance(0.25);
    timer.Tick();
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 0.25);
}

TEST(PerfTimer, ACounterGoingBackwardsGivesNoNegativeStep)
{
    TestSupport::ManualClock clock;
    PerfTimer timer(true);
    clock.counter -= 500;
    timer.Tick();
    EXPECT_EQ(timer.GetDeltaSeconds(), 0.0);
}

TEST(PerfTimer, ZeroFrequencyDividesNothing)
{
    TestSupport::ManualClock clock;
    clock.frequency = 0;
    PerfTimer timer(true);
    clock.Advance(1.0);
    timer.Tick();
    EXPECT_EQ(timer.GetDeltaSeconds(), 0.0);
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
}

} // namespace
