#include "D3D11TestDevice.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/TextureArray.h"
#include "tests/Support/LogCapture.h"

#include <string>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

constexpr uint32_t kRGBA8 = 28;
constexpr uint32_t kMB = 1024 * 1024;

// lavapipe reports no video-memory budget: the test device answers what the test sets.
class BudgetDevice : public RenderDevice {
public:
    uint64_t GetLocalVideoMemoryBudget() override { return budgetKB; }
    uint64_t GetVideoMemoryUsage() override { return usageKB; }
    uint64_t budgetKB = 0;
    uint64_t usageKB = 0;

protected:
    // The device's own offscreen targets stay out of the pools these tests count.
    void CreateOffscreenTargets(uint32_t, uint32_t) override {}
};

class RenderTargetCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::UseSoftwareVulkan();
        device = std::make_unique<BudgetDevice>();
        Core::RenderDeviceSettings settings;
        ASSERT_TRUE(device->Create(settings, Core::Array<Core::Window*>()));
        cache = device->GetRenderTargetCache();
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override { device.reset(); }

    RawBuffer* LockRaw(uint32_t size) { return cache->LockRawBuffer(__FILE__, __LINE__, "Test", size); }
    void Frames(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            cache->BeginFrame();
    }
    static const void* At(const CacheEntryList& pool, uint32_t i) { return pool[i]->object; }

    std::unique_ptr<BudgetDevice> device;
    RenderTargetCache* cache = nullptr;
};

struct RelativeCase {
    const char* label;
    int32_t width;
    int32_t height;
    uint32_t expectedWidth;
    uint32_t expectedHeight;
};

class RelativeSizeTest : public RenderTargetCacheTest, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativeSizeTest, NegativeSizesAreRelativeToTheOutputViewport)
{
    const RelativeCase& c = GetParam();
    device->SetViewport(0, 0, 1920, 1080);
    RenderTarget* target = cache->LockRenderTarget(__FILE__, __LINE__, "Relative", c.width, c.height, kRGBA8, 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), c.expectedWidth);
    EXPECT_EQ(target->GetHeight(), c.expectedHeight);
    DepthStencil* depth = cache->LockDepthStencil(__FILE__, __LINE__, "Relative", c.width, c.height, 0, 1);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetWidth(), c.expectedWidth);
    EXPECT_EQ(depth->GetHeight(), c.expectedHeight);
    cache->Unlock(target);
    cache->UnlockCacheEntry(cache->m_depthStencils, depth);
}

INSTANTIATE_TEST_SUITE_P(Viewport1920x1080, RelativeSizeTest,
                         ::testing::Values(RelativeCase{"Half", -1, -1, 960, 540},
                                           RelativeCase{"Quarter", -2, -2, 480, 270},
                                           RelativeCase{"Full", -256, -256, 1920, 1080},
                                           RelativeCase{"Double", -255, -255, 3840, 2160},
                                           RelativeCase{"Mixed", 64, -1, 64, 540}),
                         [](const ::testing::TestParamInfo<RelativeCase>& info) { return info.param.label; });

TEST_F(RenderTargetCacheTest, AnUnlockedEntryIsHandedOutAgainAndAHeldOneIsNot)
{
    RenderTarget* first = cache->LockRenderTarget(__FILE__, __LINE__, "A", 16, 8, kRGBA8, 1);
    ASSERT_NE(first, nullptr);
    first->GetTexture()->SetColourSpace(2);
    RenderTarget* second = cache->LockRenderTarget(__FILE__, __LINE__, "B", 16, 8, kRGBA8, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    cache->Unlock(first);
    RenderTarget* again = cache->LockRenderTarget("again.cpp", 77, "C", 16, 8, kRGBA8, 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->GetTexture()->GetColourSpace(), 0);
    ASSERT_EQ(cache->m_renderTargets.Count(), 2u);
    const CacheEntry& entry = *cache->m_renderTargets[0];
    EXPECT_STREQ(entry.lastLockSite.file, "again.cpp");
    EXPECT_STREQ(entry.lastLockSite.name, "C");
    EXPECT_EQ(entry.lastLockSite.line, 77);
    EXPECT_EQ(entry.lockSites.Count(), 2u);
    // Pooled objects belong to the cache: the device no longer notifies them.
    EXPECT_EQ(device->GetListeners().count(first), 0u);
    EXPECT_EQ(device->GetListeners().count(first->GetTexture()), 0u);
    EXPECT_EQ(device->GetListeners().count(cache), 1u);
    cache->Unlock(first);
    cache->Unlock(second);
}

TEST_F(RenderTargetCacheTest, UnlockingWhatThePoolDoesNotHoldOrHoldsFreeIsReported)
{
    RawBuffer* buffer = LockRaw(64);
    ASSERT_NE(buffer, nullptr);
    LogCapture log;
    int stranger = 0;
    cache->UnlockCacheEntry(cache->m_rawBuffers, &stranger);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "Error: trying to unlock a cache entry that is not managed by the cache");
    EXPECT_TRUE(cache->m_rawBuffers[0]->IsLocked());
    log.Clear();
    cache->UnlockCacheEntry(cache->m_rawBuffers, buffer);
    cache->UnlockCacheEntry(cache->m_rawBuffers, buffer);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "cacheEntryList[i]->IsLocked()");
    EXPECT_EQ(log.records[0].message, "UnlockCacheEntry: entry is not locked");
    EXPECT_NE(log.records[0].file.find("Vellamorph-D3D11/RenderTargetCache"), std::string::npos);
    EXPECT_EQ(cache->m_rawBuffers[0]->lockCount, 0);
}

TEST_F(RenderTargetCacheTest, BestFitLockTakesTheSmallestFreeBufferThatIsLargeEnough)
{
    StructuredBuffer* b80 = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 80, 4, 80);
    StructuredBuffer* b150 = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 150, 4, 150);
    StructuredBuffer* b120 = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 120, 4, 120);
    ASSERT_TRUE(b80 && b150 && b120);
    cache->Unlock(b80);
    cache->Unlock(b150);
    cache->Unlock(b120);
    StructuredBuffer* fit = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 100, 4, 100);
    EXPECT_EQ(fit, b120);
    StructuredBuffer* next = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 100, 4, 100);
    EXPECT_EQ(next, b150);
    // Only the 80-element buffer is free: a new one of the create count is made.
    StructuredBuffer* made = cache->LockStructuredBuffer2(__FILE__, __LINE__, "Fit", 100, 4, 100);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCount(), 100u);
    EXPECT_EQ(cache->m_structuredBuffers.Count(), 4u);
}

TEST_F(RenderTargetCacheTest, PlainLocksNeverReuseAppendOrCounterBuffers)
{
    StructuredBuffer* counter = cache->LockStructuredBuffer(__FILE__, __LINE__, "C", 32, 4, false, true);
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsCounter());
    cache->Unlock(counter);
    StructuredBuffer* plain = cache->LockStructuredBuffer(__FILE__, __LINE__, "P", 32, 4, false, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, counter);
    EXPECT_FALSE(plain->IsCounter());
    EXPECT_NE(plain->GetUAV(), nullptr);
    cache->Unlock(plain);
    EXPECT_EQ(cache->LockStructuredBuffer2(__FILE__, __LINE__, "P", 32, 4, 32), plain);
}

TEST_F(RenderTargetCacheTest, ZeroSizedStructuredLocksWarnAndAZeroStrideFails)
{
    LogCapture log;
    StructuredBuffer* four = cache->LockStructuredBuffer(__FILE__, __LINE__, "Z", 0, 16, false, false);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetCount(), 4u);
    EXPECT_EQ(four->GetStride(), 16u);
    ASSERT_GE(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "LockStructuredBuffer: Trying to lock a 0-sized structured buffer.");
    log.Clear();
    EXPECT_EQ(cache->LockStructuredBuffer(__FILE__, __LINE__, "Z", 10, 0, false, false), nullptr);
    ASSERT_GE(log.records.size(), 2u);
    EXPECT_EQ(log.records.front().message, "LockStructuredBuffer: Trying to lock a 0-sized structured buffer.");
    EXPECT_EQ(log.records.back().message, "Failed to create structured buffer.");
    EXPECT_EQ(log.records.back().level, 1);
    EXPECT_EQ(cache->m_structuredBuffers.Count(), 1u);
}

TEST_F(RenderTargetCacheTest, FailedCreationsWarnByKindAndAddNoEntry)
{
    LogCapture log;
    EXPECT_EQ(cache->LockRenderTarget(__FILE__, __LINE__, "S", 8, 8, kRGBA8, 0), nullptr);
    EXPECT_EQ(log.records.back().message, "Failed to create rendertarget.");
    EXPECT_EQ(cache->m_renderTargets.Count(), 0u);
}

TEST_F(RenderTargetCacheTest, RawBuffersMatchTheirStoredRoundedSize)
{
    RawBuffer* first = LockRaw(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 12u);
    cache->UnlockCacheEntry(cache->m_rawBuffers, first);
    RawBuffer* second = LockRaw(10);
    EXPECT_NE(second, first);
    EXPECT_EQ(LockRaw(12), first);
}

TEST_F(RenderTargetCacheTest, TextureViewFormatZeroMatchesAnyButArrayViewFormatZeroMatchesNone)
{
    Texture* texture = cache->LockTexture(__FILE__, __LINE__, "T", 8, 8, kRGBA8, kRGBA8, 1, false, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetViewFormat(), kRGBA8);
    EXPECT_EQ(texture->GetLevelRenderTargets().Count(), 1u);
    cache->Unlock(texture);
    EXPECT_EQ(cache->LockTexture(__FILE__, __LINE__, "T", 8, 8, kRGBA8, 0, 1, false, 0), texture);

    TextureArray* array = cache->LockTextureArray(__FILE__, __LINE__, "A", 8, 8, 2, kRGBA8, kRGBA8, false, 1, false);
    ASSERT_NE(array, nullptr);
    cache->UnlockCacheEntry(cache->m_textureArrays, array);
    EXPECT_NE(cache->LockTextureArray(__FILE__, __LINE__, "A", 8, 8, 2, kRGBA8, 0, false, 1, false), array);
    cache->UnlockCacheEntry(cache->m_textureArrays, array);
    EXPECT_EQ(cache->LockTextureArray(__FILE__, __LINE__, "A", 8, 8, 2, kRGBA8, kRGBA8, false, 1, false), array);
}

TEST_F(RenderTargetCacheTest, DepthLocksAlwaysMake32BitFloatDepth)
{
    DepthStencil* depth = cache->LockDepthStencil(__FILE__, __LINE__, "D", 8, 8, 45, 1);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetViewDesc().format, 40u);
    cache->UnlockCacheEntry(cache->m_depthStencils, depth);
    EXPECT_EQ(cache->LockDepthStencil(__FILE__, __LINE__, "D", 8, 8, 0, 1), depth);

    TextureArray* shadow = cache->LockDepthTextureArray(__FILE__, __LINE__, "RasteriseShadowMaps", 16, 16, 6, true);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetDesc().format, 39u);
    cache->UnlockCacheEntry(cache->m_depthTextureArrays, shadow);
    EXPECT_EQ(cache->LockDepthTextureArray(__FILE__, __LINE__, "RasteriseShadowMaps", 16, 16, 6, true), shadow);
    EXPECT_EQ(cache->m_textureArrays.Count(), 0u);
}

TEST_F(RenderTargetCacheTest, CompressedTextureLocksMakePlainShaderTextures)
{
    Texture* texture = cache->LockTexture(__FILE__, __LINE__, "BC", 16, 16, 71, 71, 1, false, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetBindFlags(), Platform::BindFlag::ShaderResource);
    EXPECT_EQ(texture->GetLevelRenderTargets().Count(), 0u);
}

TEST_F(RenderTargetCacheTest, SizesCountEveryPoolAndTheLockedAndRecentParts)
{
    RawBuffer* held = LockRaw(kMB);
    RawBuffer* idle = LockRaw(2 * kMB);
    RenderTarget* target = cache->LockRenderTarget(__FILE__, __LINE__, "S", 256, 256, 2, 1);  // 1 MB of RGBA32F
    ASSERT_TRUE(held && idle && target);
    cache->UnlockCacheEntry(cache->m_rawBuffers, idle);
    cache->Unlock(target);
    Frames(5);
    EXPECT_EQ(cache->GetTotalSizeKB(), 4096u);
    EXPECT_EQ(cache->GetLockedSizeKB(), 1024u);
    EXPECT_EQ(cache->GetRecentSizeKB(5), 1024u);
    EXPECT_EQ(cache->GetRecentSizeKB(6), 4096u);
    EXPECT_EQ(cache->m_rawBuffers[0]->framesUnused, 0u);
    EXPECT_EQ(cache->m_rawBuffers[1]->framesUnused, 5u);
    EXPECT_EQ(cache->m_rawBuffers[1]->lockSites.Count(), 0u);
}

TEST_F(RenderTargetCacheTest, AllocStackCountsRequestsInTheInnermostMeasurementOnly)
{
    LogCapture log;
    EXPECT_EQ(cache->PopAllocStack(), 0u);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Alloc stack underflow");
    cache->PushAllocStack();
    cache->PushAllocStack();
    ASSERT_NE(LockRaw(kMB), nullptr);
    EXPECT_EQ(cache->PopAllocStack(), kMB);
    EXPECT_EQ(cache->PopAllocStack(), 0u);
}

TEST_F(RenderTargetCacheTest, TrimmingFreesTheLongestIdleUnlockedEntriesFirstAndNeverALockedOne)
{
    RawBuffer* a = LockRaw(kMB);
    RawBuffer* b = LockRaw(kMB);
    RawBuffer* c = LockRaw(kMB);
    RawBuffer* locked = LockRaw(kMB);
    RawBuffer* recent = LockRaw(kMB);
    ASSERT_TRUE(a && b && c && locked && recent);
    a->AddRef();  // to see the cache's reference go
    cache->UnlockCacheEntry(cache->m_rawBuffers, a);
    Frames(100);
    cache->UnlockCacheEntry(cache->m_rawBuffers, b);
    Frames(60);
    cache->UnlockCacheEntry(cache->m_rawBuffers, c);
    Frames(35);
    cache->UnlockCacheEntry(cache->m_rawBuffers, recent);
    Frames(5);  // idle: a 200, b 100, c 40, recent 5 frames; locked never ages
    EXPECT_EQ(cache->m_rawBuffers[3]->framesUnused, 0u);

    device->TrimRenderTargetCache(-1);
    EXPECT_EQ(cache->m_rawBuffers.Count(), 5u);
    device->TrimRenderTargetCache(5);  // fits: nothing goes
    EXPECT_EQ(cache->m_rawBuffers.Count(), 5u);

    device->TrimRenderTargetCache(4);  // the 128-frame pass is enough
    ASSERT_EQ(cache->m_rawBuffers.Count(), 4u);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(At(cache->m_rawBuffers, 0), b);
    EXPECT_EQ(At(cache->m_rawBuffers, 1), c);

    device->TrimRenderTargetCache(3);  // b goes at 64 frames; c stays
    ASSERT_EQ(cache->m_rawBuffers.Count(), 3u);
    EXPECT_EQ(At(cache->m_rawBuffers, 0), c);

    device->TrimRenderTargetCache(0);  // c goes at 32; recent (5 frames) and locked stay
    ASSERT_EQ(cache->m_rawBuffers.Count(), 2u);
    EXPECT_EQ(At(cache->m_rawBuffers, 0), locked);
    EXPECT_EQ(At(cache->m_rawBuffers, 1), recent);
    EXPECT_EQ(cache->GetTotalSizeKB(), 2048u);
    a->Release();
}

TEST_F(RenderTargetCacheTest, FlushingFreesEveryUnlockedEntryAndKeepsTheLockedInOrder)
{
    RawBuffer* first = LockRaw(64);
    RawBuffer* second = LockRaw(64);
    RawBuffer* third = LockRaw(64);
    ASSERT_TRUE(first && second && third);
    cache->UnlockCacheEntry(cache->m_rawBuffers, second);
    device->PurgeRenderTargetCache();
    ASSERT_EQ(cache->m_rawBuffers.Count(), 2u);
    EXPECT_EQ(At(cache->m_rawBuffers, 0), first);
    EXPECT_EQ(At(cache->m_rawBuffers, 1), third);
}

TEST_F(RenderTargetCacheTest, AnAllocationBeyondTheBudgetFlushesUnlockedEntriesFirst)
{
    RawBuffer* idle = LockRaw(kMB);
    RawBuffer* held = LockRaw(kMB);
    ASSERT_TRUE(idle && held);
    cache->UnlockCacheEntry(cache->m_rawBuffers, idle);
    {
        // No budget reported: never a flush.
        LogCapture log;
        ASSERT_NE(LockRaw(kMB + 4), nullptr);
        EXPECT_FALSE(log.Contains("Purging"));
        EXPECT_EQ(cache->m_rawBuffers.Count(), 3u);
    }
    device->budgetKB = 3 * 1024 + 512;
    device->usageKB = 0;
    LogCapture log;
    ASSERT_NE(LockRaw(kMB + 8), nullptr);
    ASSERT_GE(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Allocation will exceed physical VRAM. Purging VRAM cache.");
    ASSERT_EQ(cache->m_rawBuffers.Count(), 3u);
    EXPECT_EQ(At(cache->m_rawBuffers, 0), held);
}

TEST_F(RenderTargetCacheTest, LostAndResetNotificationsAreAnsweredAndLogged)
{
    ASSERT_NE(cache->LockRenderTarget(__FILE__, __LINE__, "L", 8, 8, kRGBA8, 1), nullptr);
    LogCapture log;
    EXPECT_TRUE(cache->OnLostDevice());
    EXPECT_TRUE(cache->OnResetDevice());
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "RenderTargetCache.OnLostDevice");
    EXPECT_EQ(log.records[1].message, "RenderTargetCache.OnResetDevice");
}

// Dispatch buffer pool

TEST_F(RenderTargetCacheTest, DispatchBuffersAreHandedOutInTurnAndThePoolGrowsOnDemand)
{
    DispatchBufferPool* pool = cache->GetDispatchBufferPool();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->GetBuffers().Count(), 32u);
    std::vector<DrawIndirectArgumentBuffer*> taken;
    for (uint32_t i = 0; i < 33; ++i)
        taken.push_back(cache->PopQueuedEntry());
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(taken[i], pool->GetBuffers()[i]);
    EXPECT_EQ(pool->GetBuffers().Count(), 33u);
    EXPECT_EQ(taken[32], pool->GetBuffers()[32]);
    EXPECT_EQ(taken[32]->GetKind(), IndirectArgumentKind::Dispatch);
    EXPECT_EQ(pool->GetFreeBuffers().Count(), 0u);
    for (uint32_t i = 33; i-- > 0;)
        cache->PushQueuedEntry(taken[i]);
    ASSERT_EQ(pool->GetFreeBuffers().Count(), 33u);
    EXPECT_EQ(pool->GetFreeBuffers()[0], taken[32]);
    EXPECT_EQ(pool->GetFreeBuffers()[32], taken[0]);
    // Given back and taken again at once: it is the last of the free list.
    DrawIndirectArgumentBuffer* front = cache->PopQueuedEntry();
    cache->PushQueuedEntry(front);
    EXPECT_EQ(pool->GetFreeBuffers()[32], front);
}

TEST_F(RenderTargetCacheTest, ABufferGivenBackTwiceIsHandedOutOnce)
{
    DispatchBufferPool* pool = cache->GetDispatchBufferPool();
    DrawIndirectArgumentBuffer* buffer = cache->PopQueuedEntry();
    LogCapture log;
    cache->PushQueuedEntry(buffer);
    cache->PushQueuedEntry(buffer);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "DispatchBufferPool: buffer given back twice.");
    EXPECT_EQ(pool->GetFreeBuffers().Count(), 32u);
    auto* stranger = new DrawIndirectArgumentBuffer();
    cache->PushQueuedEntry(stranger);
    EXPECT_EQ(pool->GetFreeBuffers().Count(), 32u);
    EXPECT_TRUE(log.Contains("did not make"));
    stranger->Release();
    uint32_t seen = 0;
    for (uint32_t i = 0; i < 32; ++i)
        seen += cache->PopQueuedEntry() == buffer ? 1 : 0;
    EXPECT_EQ(seen, 1u);
}

} // namespace
} // namespace Vellamorph::D3D11
