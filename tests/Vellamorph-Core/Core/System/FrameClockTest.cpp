#include "Vellamorph-Core/Core/System/FrameClock.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::FrameClock;

namespace {

void Frames(TestSupport::ManualClock& clock, FrameClock& frameClock, int count, double step)
{
    for (int i = 0; i < count; ++i) {
        clock.Advance(step);
        frameClock.Update();
    }
}

TEST(FrameClock, ConstructedStoppedWithSixtyHertzSamples)
{
    FrameClock c;
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(c.GetTime(), 0.0);
    EXPECT_EQ(c.sampleCount, 0);
    for (double s : c.samples)
        EXPECT_DOUBLE_EQ(s, 1.0 / 60.0);
}

TEST(FrameClock, AStallOfOneAndAHalfSecondsSnapsToTheRawTime)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 10, 0.02);
    const int32_t samplesBefore = c.sampleCount;
    const double before = c.GetTime();
    clock.Advance(1.5);
    c.Update();
    EXPECT_DOUBLE_EQ(c.rawTime, 0.2 + 1.5);
    EXPECT_EQ(c.GetTime(), c.rawTime);
    EXPECT_DOUBLE_EQ(c.GetDeltaTime(), c.rawTime - before);
    EXPECT_EQ(c.sampleCount, samplesBefore);
}

TEST(FrameClock, SteadyStepsSettleTheSmoothedStep)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 40, 0.02);
    EXPECT_NEAR(c.GetDeltaTime(), 0.02, 1e-12);
    EXPECT_NEAR(c.GetTime(), c.rawTime, 1e-12);
}

struct OddFrame {
    const char* name;
    double step;
    double expectedMove;
};

class FrameClockOddFrame : public ::testing::TestWithParam<OddFrame> {};

// After steady 20 ms frames, one odd frame moves the clock by at least half and at most
// twice the new average (29 steps of 20 ms and the odd one).
TEST_P(FrameClockOddFrame, MovesWithinHalfToTwiceTheAverage)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 40, 0.02);
    const double before = c.GetTime();
    clock.Advance(GetParam().step);
    c.Update();
    EXPECT_NEAR(c.GetTime() - before, GetParam().expectedMove, 1e-9);
    EXPECT_NEAR(c.GetDeltaTime(), GetParam().expectedMove, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(FrameClock, FrameClockOddFrame,
                         ::testing::Values(OddFrame{"Long40ms", 0.040, 0.040},
                                           OddFrame{"Short2msMovesHalfTheAverage", 0.002, (29 * 0.02 + 0.002) / 30 * 0.5},
                                           OddFrame{"Long80msIsLimitedToTwiceTheAverage", 0.080,
                                                    (29 * 0.02 + 0.08) / 30 * 2.0}),
                         [](const ::testing::TestParamInfo<OddFrame>& info) { return std::string(info.param.name); });

TEST(FrameClock, FirstUpdatesUseTheirOwnStepAsAverage)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 1, 0.05);
    EXPECT_DOUBLE_EQ(c.GetTime(), 0.05);
    EXPECT_EQ(c.sampleCount, 1);
    EXPECT_DOUBLE_EQ(c.samples[0], 0.05);
}

TEST(FrameClock, RawTimeLeadingByOverHalfASecondSnaps)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 5, 0.02);
    clock.Advance(0.4);
    c.UpdateUnsmoothed();
    clock.Advance(0.4);
    EXPECT_DOUBLE_EQ(c.UpdateUnsmoothed(), 0.1 + 0.8);
    EXPECT_DOUBLE_EQ(c.GetPendingTime(), 0.8);
    EXPECT_DOUBLE_EQ(c.GetTime(), 0.1);
    clock.Advance(0.1);
    c.Update();
    EXPECT_DOUBLE_EQ(c.GetTime(), 1.0);
    EXPECT_EQ(c.sampleCount, 6);  // 0.9 s is no stall: it is stored
    EXPECT_EQ(c.GetPendingTime(), 0.0);
}

TEST(FrameClock, StoppedClockFollowsTheRawTimeWithStepZero)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 3, 0.02);
    c.Stop();
    clock.Advance(0.3);
    c.Update();
    // A stopped timer keeps its last step, which the raw time still takes in.
    EXPECT_DOUBLE_EQ(c.GetTime(), 0.08);
    EXPECT_EQ(c.GetTime(), c.rawTime);
    EXPECT_EQ(c.GetDeltaTime(), 0.0);
    c.Toggle();
    EXPECT_TRUE(c.IsRunning());
}

TEST(FrameClock, StartWithoutResetKeepsTheTimes)
{
    TestSupport::ManualClock clock;
    FrameClock c;
    c.Start(true);
    Frames(clock, c, 3, 0.02);
    c.Start(false);
    EXPECT_DOUBLE_EQ(c.GetTime(), 0.06);
    c.Start(true);
    EXPECT_EQ(c.GetTime(), 0.0);
    EXPECT_EQ(c.sampleCount, 3);
}

} // namespace
