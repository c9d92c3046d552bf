#include "Platform/System/Clock.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace Vellamorph;

namespace {

TEST(Clock, SystemTimeCountsFrom1601)
{
    const double unixSeconds = double(Platform::ReadSystemTime()) / 1e7 - 11644473600.0;
    EXPECT_NEAR(unixSeconds, double(std::time(nullptr)), 2.0);
}

TEST(Clock, CounterIsMonotonicNanoseconds)
{
    EXPECT_EQ(Platform::CounterFrequency(), 1000000000);
    const int64_t a = Platform::ReadCounter();
    const int64_t b = Platform::ReadCounter();
    EXPECT_LE(a, b);
}

TEST(Clock, InstalledSourceAnswersUntilRemoved)
{
    {
        TestSupport::ManualClock clock;
        clock.counter = 42;
        clock.systemTime = 7;
        EXPECT_EQ(Platform::ReadCounter(), 42);
        EXPECT_EQ(Platform::CounterFrequency(), TestSupport::ManualClock::kFrequency);
        EXPECT_EQ(Platform::ReadSystemTime(), 7u);
        clock.Advance(0.5);
        EXPECT_EQ(Platform::ReadCounter(), 42 + 5000000);
    }
    EXPECT_EQ(Platform::CounterFrequency(), 1000000000);
}

} // namespace
