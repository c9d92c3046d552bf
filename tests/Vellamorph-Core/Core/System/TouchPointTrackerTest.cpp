#include "Vellamorph-Core/Core/System/TouchPointTracker.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vellamorph;
using Core::TouchPointTracker;
using Platform::TouchInput;

namespace {

// A 400 x 100 client area whose origin is at screen pixel (1000, 50).
class FakeWindow : public Platform::TouchWindow {
public:
    bool GetClientRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override
    {
        left = 0;
        top = 0;
        right = width;
        bottom = 100;
        return true;
    }
    bool ScreenToClient(int32_t& x, int32_t& y) override
    {
        x -= 1000;
        y -= 50;
        return true;
    }
    int32_t width = 400;
};

TouchInput Down(uint32_t id, int32_t screenX = 1100, int32_t screenY = 60)
{
    return TouchInput{screenX * 100, screenY * 100, id, Platform::kTouchDown, 0};
}

TouchInput Up(uint32_t id)
{
    return TouchInput{0, 0, id, Platform::kTouchUp, 0};
}

class TouchPointTrackerTest : public ::testing::Test {
protected:
    bool Send(std::vector<TouchInput> inputs)
    {
        return tracker.ProcessTouchMessage(&window, uint32_t(inputs.size()),
                                           Platform::OpenTouchInputs(inputs.data(), uint32_t(inputs.size())));
    }

    TestSupport::ManualClock clock;
    FakeWindow window;
    TouchPointTracker tracker;
};

TEST_F(TouchPointTrackerTest, StartsWithFreeSlots)
{
    for (const auto& p : tracker.points) {
        EXPECT_EQ(p.x, -1);
        EXPECT_EQ(p.y, -1);
        EXPECT_EQ(p.id, -1);
        EXPECT_EQ(p.idle, 0.0);
    }
    EXPECT_TRUE(tracker.timer.IsRunning());
}

TEST_F(TouchPointTrackerTest, ContactsTakeSlotsInOrderAndLiftingKeepsTheId)
{
    ASSERT_TRUE(Send({Down(7)}));
    ASSERT_TRUE(Send({Down(9)}));
    EXPECT_EQ(tracker.points[0].id, 7);
    EXPECT_EQ(tracker.points[1].id, 9);
    clock.Advance(0.2);
    ASSERT_TRUE(Send({Up(7)}));
    EXPECT_EQ(tracker.points[0].x, -1);
    EXPECT_EQ(tracker.points[0].y, -1);
    EXPECT_EQ(tracker.points[0].id, 7);
    EXPECT_EQ(tracker.points[0].idle, 0.0);
    EXPECT_DOUBLE_EQ(tracker.points[1].idle, 0.2);
}

struct ReuseCase {
    const char* name;
    double secondsAfterLift;
    int expectedSlot;
};

class TouchSlotReuse : public TouchPointTrackerTest, public ::testing::WithParamInterface<ReuseCase> {};

// Slot 0 lifted, slot 1 held: a lifted slot is reused only after more than a second.
TEST_P(TouchSlotReuse, NewContactAfterALift)
{
    ASSERT_TRUE(Send({Down(7), Down(9)}));
    clock.Advance(0.1);
    ASSERT_TRUE(Send({Up(7), Down(9)}));
    clock.Advance(GetParam().secondsAfterLift);
    ASSERT_TRUE(Send({Down(9), Down(11)}));
    EXPECT_EQ(tracker.points[GetParam().expectedSlot].id, 11);
    EXPECT_EQ(tracker.points[1].id, 9);
}

INSTANTIATE_TEST_SUITE_P(TouchPointTracker, TouchSlotReuse,
                         ::testing::Values(ReuseCase{"HalfASecondTakesAFreeSlot", 0.5, 2},
                                           ReuseCase{"OneAndAHalfSecondsTakesTheLiftedSlot", 1.5, 0}),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST_F(TouchPointTrackerTest, PositionIsWholeScreenPixelsInClientCoordinates)
{
    ASSERT_TRUE(Send({TouchInput{123456, 10099, 3, Platform::kTouchDown, 0}}));
    EXPECT_EQ(tracker.points[0].x, 234);
    EXPECT_EQ(tracker.points[0].y, 50);
    EXPECT_FLOAT_EQ(tracker.points[0].nx, 234.0f / 400.0f);
    EXPECT_FLOAT_EQ(tracker.points[0].ny, 0.5f);
}

TEST_F(TouchPointTrackerTest, HeldTimeSumsTheStepsOfTheUpdates)
{
    clock.Advance(0.05);
    ASSERT_TRUE(Send({Down(4)}));
    EXPECT_DOUBLE_EQ(tracker.points[0].held, 0.05);
    clock.Advance(0.1);
    ASSERT_TRUE(Send({Down(4)}));
    EXPECT_DOUBLE_EQ(tracker.points[0].held, 0.15);
    clock.Advance(0.1);
    ASSERT_TRUE(Send({Up(4)}));
    EXPECT_DOUBLE_EQ(tracker.points[0].held, 0.15);
}

TEST_F(TouchPointTrackerTest, AFullTableGivesTheLongestIdleSlot)
{
    std::vector<TouchInput> all;
    for (uint32_t id = 1; id <= 256; ++id)
        all.push_back(Down(id));
    ASSERT_TRUE(Send(all));
    clock.Advance(0.5);
    all.erase(all.begin() + 5);  // slot 5 gets no update
    ASSERT_TRUE(Send(all));
    clock.Advance(0.5);
    ASSERT_TRUE(Send({Down(999)}));
    EXPECT_EQ(tracker.points[5].id, 999);
    EXPECT_EQ(tracker.points[5].held, 0.5);  // claimed at 0, then this message's step
}

TEST_F(TouchPointTrackerTest, IdentifierZeroChangesNoSlot)
{
    ASSERT_TRUE(Send({Down(0)}));
    for (const auto& p : tracker.points) {
        EXPECT_EQ(p.id, -1);
        EXPECT_EQ(p.x, -1);
    }
}

TEST_F(TouchPointTrackerTest, MessagesThatCannotBeReadFail)
{
    clock.Advance(0.25);
    EXPECT_FALSE(tracker.ProcessTouchMessage(&window, 0, Platform::OpenTouchInputs(nullptr, 0)));
    EXPECT_EQ(tracker.points[3].idle, 0.0);  // nothing happened yet
    std::vector<TouchInput> one{Down(5)};
    // Claims more inputs than the message holds.
    EXPECT_FALSE(tracker.ProcessTouchMessage(&window, 4, Platform::OpenTouchInputs(one.data(), 1)));
    EXPECT_DOUBLE_EQ(tracker.points[3].idle, 0.25);
    EXPECT_EQ(tracker.points[0].id, -1);
    EXPECT_EQ(tracker.inputs.count, 4u);
    EXPECT_GE(tracker.inputs.capacity, 4u);
}

TEST_F(TouchPointTrackerTest, InputBufferGrowsToTheMessageSize)
{
    ASSERT_TRUE(Send({Down(1), Down(2), Down(3)}));
    EXPECT_EQ(tracker.inputs.capacity, 3u);
    ASSERT_TRUE(Send({Down(1)}));
    EXPECT_EQ(tracker.inputs.capacity, 3u);
    EXPECT_EQ(tracker.inputs.count, 1u);
}

TEST_F(TouchPointTrackerTest, AdvanceIdleTimesAddsTheTimerStep)
{
    clock.Advance(0.3);
    tracker.AdvanceIdleTimes();
    clock.Advance(0.2);
    tracker.AdvanceIdleTimes();
    for (const auto& p : tracker.points)
        EXPECT_DOUBLE_EQ(p.idle, 0.5);
}

TEST_F(TouchPointTrackerTest, EmptyClientAreaLeavesTheNormalisedPosition)
{
    window.width = 0;
    ASSERT_TRUE(Send({Down(2, 1010, 60)}));
    EXPECT_EQ(tracker.points[0].x, 10);
    EXPECT_EQ(tracker.points[0].nx, 0.0f);
    EXPECT_FLOAT_EQ(tracker.points[0].ny, 0.1f);
}

} // namespace
