#include "GPUTestDevice.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace Vellamorph::Platform::Test {
namespace {

using QueryTest = GPUTest;

// Polls GetData as the engine does, for at most 5 seconds.
Result Poll(ImmediateContext* context, Query* query, void* data, uint32_t size)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Result r = Result::False;
    while ((r = context->GetData(query, data, size, 0)) == Result::False && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return r;
}

TEST_F(QueryTest, TimestampsRoundTripWithDisjointFrequency)
{
    Ref<Query> disjoint, start, finish;
    ASSERT_EQ(device->CreateQuery({QueryType::TimestampDisjoint, 0}, &disjoint), Result::Ok);
    ASSERT_EQ(device->CreateQuery({QueryType::Timestamp, 0}, &start), Result::Ok);
    ASSERT_EQ(device->CreateQuery({QueryType::Timestamp, 0}, &finish), Result::Ok);
    EXPECT_EQ(disjoint->GetDataSize(), 16u);
    EXPECT_EQ(start->GetDataSize(), 8u);

    uint64_t t0 = 0;
    EXPECT_EQ(context->GetData(start, &t0, 8, 0), Result::InvalidCall) << "never issued";

    context->Begin(disjoint);
    context->End(start);
    Ref<Texture> target;
    target.p = MakeTexture2D(256, 256, 28, BindFlag::RenderTarget);
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, &rtv), Result::Ok);
    const float colour[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(rtv, colour);
    context->End(finish);
    context->End(disjoint);

    // Not submitted yet and not flushed on request: still not ready.
    EXPECT_EQ(context->GetData(finish, &t0, 8, GetDataFlag::DoNotFlush), Result::False);
    uint64_t t1 = 0;
    TimestampDisjointData d;
    ASSERT_EQ(Poll(context, disjoint, &d, sizeof d), Result::Ok);
    ASSERT_EQ(Poll(context, start, &t0, 8), Result::Ok);
    ASSERT_EQ(Poll(context, finish, &t1, 8), Result::Ok);
    EXPECT_EQ(d.disjoint, 0);
    const double period = device->GetProperties().limits.timestampPeriod;
    EXPECT_EQ(d.frequency, uint64_t(std::llround(1e9 / period)));
    EXPECT_GE(t1, t0);
    EXPECT_GT(t0, 0u);
    EXPECT_EQ(context->GetData(finish, &t1, 4, 0), Result::InvalidArg) << "too small a buffer";

    // A query is reused once its result has been read.
    context->End(start);
    uint64_t again = 0;
    ASSERT_EQ(Poll(context, start, &again, 8), Result::Ok);
    EXPECT_GE(again, t1);
}

TEST_F(QueryTest, EventSignalsWhenTheGpuPassesIt)
{
    Ref<Query> event;
    ASSERT_EQ(device->CreateQuery({QueryType::Event, 0}, &event), Result::Ok);
    context->End(event);
    int32_t done = 0;
    ASSERT_EQ(Poll(context, event, &done, 4), Result::Ok);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(context->WaitIdle());
}

TEST_F(QueryTest, UnknownTypeIsRefused)
{
    Ref<Query> q;
    EXPECT_EQ(device->CreateQuery({QueryType(9), 0}, &q), Result::InvalidArg);
    EXPECT_EQ(q.p, nullptr);
}

} // namespace
} // namespace Vellamorph::Platform::Test
