#include "Vellamorph-Core/Core/System/ProcessClock.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

// Defined first: the time base is process-wide and only these tests set it.
TEST(ProcessClock, BeforeAnyResetTimeIsAbsoluteTime)
{
    TestSupport::ManualClock clock;
    EXPECT_EQ(Core::GetTimeMilliseconds(), Core::GetAbsoluteTimeMilliseconds());
    EXPECT_EQ(Core::GetTimeSeconds(), Core::GetAbsoluteTimeSeconds());
}

TEST(ProcessClock, AbsoluteTimesScaleTheSystemTime)
{
    TestSupport::ManualClock clock;
    clock.systemTime = 123456789012345ull;
    EXPECT_EQ(Core::GetAbsoluteTimeTicks(), 123456789012345ull);
    EXPECT_DOUBLE_EQ(Core::GetAbsoluteTimeSeconds(), 12345678.9012345);
    EXPECT_DOUBLE_EQ(Core::GetAbsoluteTimeMilliseconds(), 12345678901.2345);
    EXPECT_DOUBLE_EQ(Core::GetAbsoluteTimeMicroseconds(), 12345678901234.5);
}

TEST(ProcessClock, TimesCountFromTheLastReset)
{
    TestSupport::ManualClock clock;
    Core::ResetTimeBase();
    EXPECT_EQ(Core::GetTimeMilliseconds(), 0.0);
    clock.Advance(1.5);
    EXPECT_DOUBLE_EQ(Core::GetTimeSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(Core::GetTimeMilliseconds(), 1500.0);
    EXPECT_DOUBLE_EQ(Core::GetTimeMicroseconds(), 1500000.0);
}

} // namespace
