#include "Vellamorph-Core/Core/System/SmoothedTimer.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vellamorph;
using Core::SmoothedTimer;

namespace {

constexpr double kTolerance = 1e-9;

TEST(SmoothedTimer, ConstructedStoppedWithSixtiethHistory)
{
    SmoothedTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetDelta(), 0.0);
    for (double entry : timer.history)
        EXPECT_DOUBLE_EQ(entry, 1.0 / 60.0);
}

TEST(SmoothedTimer, FirstUpdatesFollowTheRawStep)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    clock.Advance(0.02);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), 0.02, kTolerance);
    EXPECT_NEAR(timer.smoothedTime, 0.02, kTolerance);
    EXPECT_NEAR(timer.rawTime, 0.02, kTolerance);
    EXPECT_EQ(timer.updateCount, 1u);
    EXPECT_NEAR(timer.history[0], 0.02, kTolerance);
    EXPECT_DOUBLE_EQ(timer.history[1], 1.0 / 60.0);
}

TEST(SmoothedTimer, StartWithoutResetKeepsTheSmoothedValues)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    clock.Advance(0.25);
    timer.Update();
    timer.Toggle();
    ASSERT_FALSE(timer.IsRunning());
    timer.Start(false);
    EXPECT_NEAR(timer.smoothedTime, 0.25, kTolerance);
    EXPECT_NEAR(timer.rawTime, 0.25, kTolerance);
    timer.Start(true);
    EXPECT_EQ(timer.smoothedTime, 0.0);
    EXPECT_EQ(timer.rawTime, 0.0);
    EXPECT_EQ(timer.previousRawTime, 0.0);
    EXPECT_EQ(timer.GetDelta(), 0.0);
}

TEST(SmoothedTimer, StoppedClockReportsNoStep)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    clock.Advance(0.02);
    timer.Update();
    timer.Toggle();
    clock.Advance(0.5);
    timer.Update();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetDelta(), 0.0);
    EXPECT_EQ(timer.smoothedTime, timer.rawTime);
    EXPECT_EQ(timer.previousRawTime, timer.rawTime);
    timer.Toggle();
    EXPECT_TRUE(timer.IsRunning());
}

// After 30 steady frames of 0.02 s the history is full; one frame of the given length then
// moves the smoothed time by the expected step.
struct StepCase {
    const char* name;
    double gap;
    double expectedDelta;
};

class SmoothedTimerStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SmoothedTimerStep, OneFrameAfterASteadyRun)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    for (int i = 0; i < 30; ++i) {
        clock.Advance(0.02);
        timer.Update();
    }
    ASSERT_NEAR(timer.smoothedTime, 0.6, 1e-6);
    clock.Advance(GetParam().gap);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), GetParam().expectedDelta, 1e-6);
    EXPECT_NEAR(timer.rawTime, 0.6 + GetParam().gap, 1e-6);
    EXPECT_NEAR(timer.previousRawTime, timer.rawTime, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothedTimerStep,
    ::testing::Values(
        // The average of the history, unchanged.
        StepCase{"SteadyFrame", 0.02, 0.02},
        // Average 0.021, 0.029 s behind: the correction is capped at twice the average.
        StepCase{"LongFrameCappedAtTwiceTheAverage", 0.05, 0.042},
        // Average 0.019333, ahead by as much: the step never drops below half the average.
        StepCase{"NoTimePassedHalvesTheAverage", 0.0, 0.0193333333 / 2.0},
        // More than 0.5 s behind: the smoothed time takes the raw time at once.
        StepCase{"LargeErrorSnaps", 0.9, 0.9},
        // A gap above a second resynchronises hard.
        StepCase{"GapAboveOneSecondResyncs", 1.5, 1.5}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(SmoothedTimer, HardResyncLeavesTheHistoryAlone)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    clock.Advance(0.02);
    timer.Update();
    clock.Advance(2.0);
    timer.Update();
    EXPECT_EQ(timer.updateCount, 1u);
    EXPECT_DOUBLE_EQ(timer.history[1], 1.0 / 60.0);
    EXPECT_NEAR(timer.smoothedTime, 2.02, kTolerance);
}

TEST(SmoothedTimer, HistoryWrapsAfterThirtyFrames)
{
    TestSupport::ManualClock clock;
    SmoothedTimer timer;
    timer.Start(true);
    for (int i = 0; i < 31; ++i) {
        clock.Advance(i == 30 ? 0.04 : 0.01);
        timer.Update();
    }
    EXPECT_EQ(timer.updateCount, 31u);
    EXPECT_NEAR(timer.history[0], 0.04, kTolerance);
    EXPECT_NEAR(timer.history[29], 0.01, kTolerance);
}

} // namespace
