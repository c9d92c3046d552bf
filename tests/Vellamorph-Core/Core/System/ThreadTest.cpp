#include "Vellamorph-Core/Core/System/Thread.h"

#include "Platform/System/NativeThread.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

using namespace Vellamorph;

namespace {

// Waits for its stop event without limit: the flag must be visible once the event wakes it.
class StopWaiter : public Core::Thread {
public:
    std::atomic<int> runs{0};

protected:
    void Run() override
    {
        ++runs;
        while (!IsStopRequested())
            m_stopEvent.Wait(Platform::WaitableEvent::kInfinite);
    }
};

// Takes the thread lock once it is told to and records that it got in.
class LockTaker : public Core::Thread {
public:
    Platform::WaitableEvent go{true};
    std::atomic<bool> entered{false};

protected:
    void Run() override
    {
        go.Wait(Platform::WaitableEvent::kInfinite);
        Lock();
        entered = true;
        Unlock();
    }
};

TEST(Thread, StartTwiceMakesOneThread)
{
    StopWaiter worker;
    EXPECT_TRUE(worker.Start());
    EXPECT_TRUE(worker.Start());
    worker.RequestStop();
    EXPECT_TRUE(worker.Join());
    // A worker runs at most once: starting it after it ended does nothing.
    EXPECT_TRUE(worker.Start());
    EXPECT_TRUE(worker.WaitForExit(Core::Thread::kInfinite));
    EXPECT_EQ(worker.runs.load(), 1);
}

TEST(Thread, WaitForExitOnNeverStartedWorkerIsTrue)
{
    StopWaiter worker;
    EXPECT_TRUE(worker.WaitForExit(0));
    EXPECT_TRUE(worker.Join());
    EXPECT_EQ(worker.runs.load(), 0);
}

TEST(Thread, WaitForExitOnRunningWorkerIsFalseUntilItStops)
{
    StopWaiter worker;
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.WaitForExit(0));
    EXPECT_TRUE(worker.RequestStop());
    EXPECT_TRUE(worker.IsStopRequested());
    EXPECT_TRUE(worker.WaitForExit(Core::Thread::kInfinite));
    EXPECT_TRUE(worker.Join());
    EXPECT_TRUE(worker.Join());
}

TEST(Thread, StartAnswersFalseWhenThreadCannotBeCreated)
{
    TestSupport::LogCapture log;
    StopWaiter worker;
    Platform::NativeThread::SetCreationFailsForTesting(true);
    const bool started = worker.Start();
    Platform::NativeThread::SetCreationFailsForTesting(false);
    EXPECT_FALSE(started);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "Thread.Start: the thread could not be created");
    // Nothing runs: joins return at once and the lock is inactive.
    EXPECT_TRUE(worker.WaitForExit(0));
    EXPECT_TRUE(worker.Join());
    EXPECT_TRUE(worker.Lock());
    EXPECT_TRUE(worker.Unlock());
    EXPECT_EQ(worker.runs.load(), 0);
}

TEST(Thread, LockBeforeStartDoesNotEnterTheLock)
{
    LockTaker worker;
    worker.Lock();
    ASSERT_TRUE(worker.Start());
    worker.go.Set();
    EXPECT_TRUE(worker.WaitForExit(Core::Thread::kInfinite));
    EXPECT_TRUE(worker.entered.load());
    // Leaving a lock that was never entered is harmless.
    EXPECT_TRUE(worker.Unlock());
    worker.Join();
}

TEST(Thread, LockAfterStartHoldsTheWorkerOff)
{
    LockTaker worker;
    ASSERT_TRUE(worker.Start());
    worker.Lock();
    worker.Lock();  // recursive
    worker.go.Set();
    EXPECT_FALSE(worker.WaitForExit(20));
    EXPECT_FALSE(worker.entered.load());
    worker.Unlock();
    EXPECT_FALSE(worker.WaitForExit(20));
    worker.Unlock();
    EXPECT_TRUE(worker.WaitForExit(Core::Thread::kInfinite));
    EXPECT_TRUE(worker.entered.load());
    worker.Join();
}

// Owns its gate so that it needs nothing of the worker once it waits there.
class DetachedWaiter : public Core::Thread {
public:
    std::shared_ptr<Platform::WaitableEvent> gate = std::make_shared<Platform::WaitableEvent>(true);
    Platform::WaitableEvent waiting{true};
    std::promise<void> finished;

protected:
    void Run() override
    {
        auto myGate = gate;
        auto done = std::move(finished);
        waiting.Set();
        myGate->Wait(Platform::WaitableEvent::kInfinite);
        done.set_value();
    }
};

TEST(Thread, DestroyingAnUnjoinedWorkerReportsItAndKeepsTheProcess)
{
    TestSupport::LogCapture log;
    std::shared_ptr<Platform::WaitableEvent> gate;
    std::future<void> done;
    {
        DetachedWaiter worker;
        gate = worker.gate;
        done = worker.finished.get_future();
        ASSERT_TRUE(worker.Start());
        worker.waiting.Wait(Platform::WaitableEvent::kInfinite);
    }
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].message, "Thread: destroyed while its thread is still running");
    gate->Set();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(Thread, DestroyingAJoinedWorkerReportsNothing)
{
    TestSupport::LogCapture log;
    {
        StopWaiter worker;
        ASSERT_TRUE(worker.Start());
        worker.RequestStop();
        worker.Join();
    }
    EXPECT_TRUE(log.records.empty());
}

} // namespace
