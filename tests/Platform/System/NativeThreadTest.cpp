#include "Platform/System/NativeThread.h"
#include "Platform/System/RecursiveLock.h"
#include "Platform/System/WaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

using namespace Vellamorph::Platform;

namespace {

struct Gate {
    WaitableEvent open{true};
    std::atomic<int> runs{0};
};

void WaitAtGate(void* argument)
{
    auto* gate = static_cast<Gate*>(argument);
    ++gate->runs;
    gate->open.Wait(WaitableEvent::kInfinite);
}

TEST(NativeThread, WithoutThreadWaitsSucceedAtOnce)
{
    NativeThread thread;
    EXPECT_FALSE(thread.Exists());
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_TRUE(thread.WaitFor(0));
    thread.Join();
}

TEST(NativeThread, RunsOnceAndJoinsTwice)
{
    Gate gate;
    NativeThread thread;
    ASSERT_TRUE(thread.Create(&WaitAtGate, &gate));
    EXPECT_FALSE(thread.Create(&WaitAtGate, &gate));
    EXPECT_TRUE(thread.Exists());
    EXPECT_FALSE(thread.WaitFor(0));
    gate.open.Set();
    thread.Join();
    thread.Join();
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_TRUE(thread.WaitFor(0));
    EXPECT_EQ(gate.runs.load(), 1);
}

TEST(NativeThread, DestroyedWhileRunningDetachesInsteadOfTerminating)
{
    auto gate = std::make_shared<Gate>();
    std::promise<void> finished;
    auto done = finished.get_future();
    struct Context {
        std::shared_ptr<Gate> gate;
        std::promise<void> finished;
    };
    auto* context = new Context{gate, std::move(finished)};
    {
        NativeThread thread;
        ASSERT_TRUE(thread.Create(
            [](void* argument) {
                auto* c = static_cast<Context*>(argument);
                WaitAtGate(c->gate.get());
                c->finished.set_value();
                delete c;
            },
            context));
    }
    gate->open.Set();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(NativeThread, RefusedCreationLeavesNoThread)
{
    Gate gate;
    NativeThread thread;
    NativeThread::SetCreationFailsForTesting(true);
    const bool created = thread.Create(&WaitAtGate, &gate);
    NativeThread::SetCreationFailsForTesting(false);
    EXPECT_FALSE(created);
    EXPECT_FALSE(thread.Exists());
    EXPECT_TRUE(thread.WaitFor(0));
    EXPECT_EQ(gate.runs.load(), 0);
    // The platform recovered: a later attempt succeeds.
    gate.open.Set();
    ASSERT_TRUE(thread.Create(&WaitAtGate, &gate));
    thread.Join();
    EXPECT_EQ(gate.runs.load(), 1);
}

TEST(WaitableEvent, AutomaticResetReleasesOneWait)
{
    WaitableEvent event(false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(WaitableEvent, ManualResetStaysSignalledUntilReset)
{
    WaitableEvent event(true);
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(WaitableEvent, WaitEndsWhenAnotherThreadSets)
{
    WaitableEvent event(false);
    auto setter = std::async(std::launch::async, [&] { event.Set(); });
    EXPECT_TRUE(event.Wait(WaitableEvent::kInfinite));
    setter.get();
}

TEST(RecursiveLock, OwnerReentersOthersWait)
{
    RecursiveLock lock;
    lock.Lock();
    lock.Lock();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.TryLock(); }).get());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.TryLock(); }).get());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool got = lock.TryLock();
                    if (got)
                        lock.Unlock();
                    return got;
                }).get());
}

TEST(RecursiveLock, UnlockWithoutHoldingIsRefused)
{
    RecursiveLock lock;
    EXPECT_FALSE(lock.Unlock());
    lock.Lock();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.Unlock(); }).get());
    EXPECT_TRUE(lock.Unlock());
}

} // namespace
