#include "D3D11TestDevice.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"
#include "Vellamorph-D3D11/GenerateDrawCall.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "tests/Support/LogCapture.h"

#include <cstring>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

class GenerateDrawCallTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        TestSupport::D3D11DeviceTest::SetUp();
        // The device does not make its pipeline context yet: passes run through this one.
        if (!ImmediateDeviceContext::GetInstance())
            context = std::make_unique<ImmediateDeviceContext>(device.get());
        generator = new GenerateDrawCall();
        ASSERT_NE(generator->GetShader(), nullptr);
        ASSERT_TRUE(generator->GetShader()->HasEffect()) << generator->GetShader()->GetErrors();
    }
    void TearDown() override
    {
        for (Core::RefCounter* object : owned)
            object->Release();
        Core::SafeRelease(generator);
        context.reset();
        TestSupport::D3D11DeviceTest::TearDown();
    }

    StructuredBuffer* Counts(std::vector<uint32_t> values)
    {
        auto* buffer = new StructuredBuffer();
        EXPECT_TRUE(buffer->Create(uint32_t(values.size()), 4, false, true, values.data()));
        owned.push_back(buffer);
        return buffer;
    }
    DrawIndirectArgumentBuffer* Args(IndirectArgumentKind kind)
    {
        auto* args = new DrawIndirectArgumentBuffer();
        EXPECT_TRUE(args->Create(kind, nullptr));
        owned.push_back(args);
        return args;
    }
    std::vector<uint32_t> ReadWords(Platform::Buffer* buffer)
    {
        const uint32_t size = buffer->GetDesc().byteWidth;
        auto* staging = new StructuredBuffer();
        std::vector<uint32_t> words;
        if (staging->CreateStaging(size / 4, 4)) {
            Context()->CopyResource(staging->GetBuffer(), buffer);
            if (const void* data = staging->LockRead(true)) {
                words.resize(size / 4);
                std::memcpy(words.data(), data, size);
                staging->Unlock();
            }
        }
        staging->Release();
        return words;
    }

    std::unique_ptr<ImmediateDeviceContext> context;
    GenerateDrawCall* generator = nullptr;
    std::vector<Core::RefCounter*> owned;
};

struct DispatchCase {
    const char* label;
    uint32_t count;
    uint32_t elementsPerGroup;
    uint32_t maxElements;
    std::vector<uint32_t> expected;
};

class GenerateDispatchTest : public GenerateDrawCallTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(GenerateDispatchTest, WritesRoundedUpGroupCounts)
{
    const DispatchCase& c = GetParam();
    DrawIndirectArgumentBuffer* args = Args(IndirectArgumentKind::Dispatch);
    generator->GenerateDispatch(args, Counts({7, c.count}), 1, c.elementsPerGroup, c.maxElements);
    EXPECT_EQ(ReadWords(args->GetBuffer()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, GenerateDispatchTest,
    ::testing::Values(DispatchCase{"Count1000", 1000, 64, 0x10000000, {16, 1, 1, 0}},
                      DispatchCase{"Count1024", 1024, 64, 0x10000000, {16, 1, 1, 0}},
                      DispatchCase{"Count1025", 1025, 64, 0x10000000, {17, 1, 1, 0}},
                      DispatchCase{"Count0", 0, 64, 0x10000000, {0, 1, 1, 0}},
                      DispatchCase{"ClampedToMaxFirst", 5000, 64, 4096, {64, 1, 1, 0}},
                      // 4,194,304 groups would be dropped by the API: capped at 65535.
                      DispatchCase{"CappedAtTheGroupLimit", 0x10000000, 64, 0x10000000, {65535, 1, 1, 0}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.label; });

TEST_F(GenerateDrawCallTest, MultiDimensionalDispatchSpreadsGroupsAndCapsEachDimension)
{
    DrawIndirectArgumentBuffer* args = Args(IndirectArgumentKind::Dispatch);
    generator->GenerateDispatchMultiDimensional(args, Counts({10000000}), 64, 0x1000);
    EXPECT_EQ(ReadWords(args->GetBuffer()), (std::vector<uint32_t>{4096, 39, 1, 0}));
    generator->GenerateDispatchMultiDimensional(args, Counts({65536u * 64u}), 64, 0x10000);
    EXPECT_EQ(ReadWords(args->GetBuffer()), (std::vector<uint32_t>{65535, 1, 1, 0}));
}

TEST_F(GenerateDrawCallTest, DrawRecordsScaleTheCount)
{
    DrawIndirectArgumentBuffer* draw = Args(IndirectArgumentKind::DrawInstanced);
    generator->GenerateDraw(draw, Counts({10}), 0, 6, 0x4000000);
    EXPECT_EQ(ReadWords(draw->GetBuffer()), (std::vector<uint32_t>{60, 1, 0, 0}));
    DrawIndirectArgumentBuffer* indexed = Args(IndirectArgumentKind::DrawIndexedInstanced);
    generator->GenerateDrawIndexedInstanced(indexed, Counts({7}), 36);
    EXPECT_EQ(ReadWords(indexed->GetBuffer()), (std::vector<uint32_t>{36, 7, 0, 0, 0, 0, 0, 0}));
    generator->GenerateDrawIndexedInstancedIndexCountBuffer(indexed, Counts({3}), Counts({12}));
    EXPECT_EQ(ReadWords(indexed->GetBuffer()), (std::vector<uint32_t>{12, 3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GenerateDrawCallTest, MultipliedCountsClampAfterWrapping)
{
    StructuredBuffer* clamped = Counts({5, 5, 5, 5});
    StructuredBuffer* wrapped = Counts({5, 5, 5, 5});
    StructuredBuffer* literal = Counts({5, 5, 5, 5});
    generator->MultiplyCount(clamped, Counts({3000}), Counts({1000}));
    generator->MultiplyCountLiteral(wrapped, Counts({65536}), 65536, 0xFFFFFFFFu);
    generator->MultiplyCountLiteral(literal, Counts({300}), 3, 0xFFFFFFFFu);
    EXPECT_EQ(ReadWords(clamped->GetBuffer())[0], 1048576u);
    EXPECT_EQ(ReadWords(wrapped->GetBuffer())[0], 0u);
    EXPECT_EQ(ReadWords(literal->GetBuffer()), (std::vector<uint32_t>{900, 5, 5, 5}));
}

TEST_F(GenerateDrawCallTest, HiddenCountersFeedDrawAndDispatchRecords)
{
    auto* source = new StructuredBuffer();
    owned.push_back(source);
    ASSERT_TRUE(source->CreateAppendCounterBuffer(64, 4, true));
    Platform::UnorderedAccessView* view = source->GetUAV();
    const uint32_t twelve = 12;
    Context()->CSSetUnorderedAccessViews(0, 1, &view, &twelve);
    Context()->CSSetUnorderedAccessViews(0, 1, nullptr, nullptr);
    DrawIndirectArgumentBuffer* draw = Args(IndirectArgumentKind::DrawInstanced);
    generator->GenerateDrawFromCounterBuffer(draw, source, 3);
    EXPECT_EQ(ReadWords(draw->GetBuffer()), (std::vector<uint32_t>{36, 1, 0, 0}));
    DrawIndirectArgumentBuffer* dispatch = Args(IndirectArgumentKind::Dispatch);
    generator->GenerateDispatchFromCounterBuffer(dispatch, source, 5, 0x10000000);
    EXPECT_EQ(ReadWords(dispatch->GetBuffer()), (std::vector<uint32_t>{3, 1, 1, 0}));
    // The scratch copies went back to the cache.
    RenderTargetCache* cache = device->GetRenderTargetCache();
    ASSERT_EQ(cache->m_rawBuffers.Count(), 1u);
    EXPECT_FALSE(cache->m_rawBuffers[0]->IsLocked());
}

TEST_F(GenerateDrawCallTest, DummyDispatchWritesOneIntoAPooledScratchBuffer)
{
    DrawIndirectArgumentBuffer* args = Args(IndirectArgumentKind::DrawInstanced);
    args->DummyDispatch();
    RenderTargetCache* cache = device->GetRenderTargetCache();
    ASSERT_EQ(cache->m_structuredBuffers.Count(), 1u);
    const CacheEntry& entry = *cache->m_structuredBuffers[0];
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_STREQ(entry.lastLockSite.name, "DummyDispatch");
    auto* scratch = static_cast<StructuredBuffer*>(const_cast<void*>(entry.object));
    EXPECT_EQ(ReadWords(scratch->GetBuffer()), (std::vector<uint32_t>{1, 0, 0, 0}));
}

TEST_F(GenerateDrawCallTest, IndirectCallsOfTheWrongKindAreRefused)
{
    DrawIndirectArgumentBuffer* args = Args(IndirectArgumentKind::Dispatch);
    LogCapture log;
    EXPECT_FALSE(args->DrawInstances());
    EXPECT_FALSE(args->DrawIndexedInstances());
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message,
              "Warning: using DrawInstances() with DrawIndirectArgumentBuffer not initialised for DrawInstanced.");
    EXPECT_EQ(log.records[1].message, "Warning: using DrawIndexedInstances() with DrawIndirectArgumentBuffer not "
                                      "initialised for DrawIndexedInstanced.");
    EXPECT_TRUE(args->Dispatch());
    auto* empty = new DrawIndirectArgumentBuffer();
    owned.push_back(empty);
    log.Clear();
    EXPECT_FALSE(empty->DrawInstances());
    EXPECT_EQ(log.records.back().message, "DrawIndirectArgumentBuffer.DrawInstances: not created");
}

TEST_F(GenerateDrawCallTest, InstancesShareOneEffectUntilTheLastIsGone)
{
    auto* second = new GenerateDrawCall();
    EXPECT_EQ(second->GetShader(), generator->GetShader());
    second->Release();
    EXPECT_TRUE(GenerateDrawCall::HasSharedEffect());
    Core::SafeRelease(generator);
    EXPECT_FALSE(GenerateDrawCall::HasSharedEffect());
    generator = new GenerateDrawCall();
    EXPECT_TRUE(GenerateDrawCall::HasSharedEffect());
    EXPECT_TRUE(generator->GetShader()->HasEffect());
}

} // namespace
} // namespace Vellamorph::D3D11
