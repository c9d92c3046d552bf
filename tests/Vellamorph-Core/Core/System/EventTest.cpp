#include "Vellamorph-Core/Core/System/Event.h"

#include <gtest/gtest.h>

#include <future>

using Vellamorph::Core::Event;

namespace {

TEST(Event, UncreatedEventNeverSignals)
{
    Event event;
    EXPECT_FALSE(event.Set());
    event.Reset();
    EXPECT_FALSE(event.Wait(false));
    EXPECT_FALSE(event.Wait(true));
    EXPECT_FALSE(event.WaitTimeout(5));
}

TEST(Event, AutomaticEventIsConsumedByOnePoll)
{
    Event event;
    event.Create(false);
    EXPECT_FALSE(event.Wait(false));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(false));
    EXPECT_FALSE(event.Wait(false));
}

TEST(Event, ManualEventStaysSetUntilReset)
{
    Event event;
    event.Create(true);
    event.Set();
    EXPECT_TRUE(event.Wait(false));
    EXPECT_TRUE(event.WaitTimeout(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(false));
}

TEST(Event, CloseDropsTheEvent)
{
    Event event;
    event.Create(true);
    event.Set();
    event.Close();
    EXPECT_FALSE(event.IsCreated());
    EXPECT_FALSE(event.Wait(false));
}

TEST(Event, InfiniteWaitEndsWhenAnotherThreadSets)
{
    Event event;
    event.Create(false);
    auto setter = std::async(std::launch::async, [&] { return event.Set(); });
    EXPECT_TRUE(event.Wait(true));
    EXPECT_TRUE(setter.get());
}

} // namespace
