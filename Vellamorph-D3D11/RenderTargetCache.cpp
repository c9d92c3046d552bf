#include "Vellamorph-D3D11/RenderTargetCache.h"

#include "Vellamorph-D3D11/FormatSizes.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"
#include "Vellamorph-D3D11/IndexBuffer.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/TextureArray.h"
#include "Vellamorph-D3D11/VertexBuffer.h"
#include "Vellamorph-D3D11/VolumeTexture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kFormatR32Typeless = 39;
constexpr uint32_t kFormatD32Float = 40;
constexpr uint32_t kFormatR32Float = 41;
constexpr uint32_t kFormatR32Uint = 42;
constexpr uint32_t kFormatBC1Typeless = 70;
constexpr uint32_t kFormatBC5Snorm = 84;
constexpr uint32_t kVolumeUnorderedBinds = Platform::BindFlag::ShaderResource | Platform::BindFlag::UnorderedAccess;
constexpr uint32_t kVolumeTargetBinds = Platform::BindFlag::ShaderResource | Platform::BindFlag::RenderTarget;

// A negative size is relative to the viewport dimension: the low byte n of the value, read
// as a signed byte, shifts the viewport right (n < 0) or left (n > 0).
uint32_t ResolveSize(int32_t value, float viewport)
{
    if (value >= 0)
        return static_cast<uint32_t>(value);
    const int32_t n = static_cast<int8_t>(static_cast<uint32_t>(value) & 0xFFu);
    const auto v = static_cast<uint32_t>(static_cast<int64_t>(viewport));
    if (n < 0)
        return v >> ((-n) & 31);
    if (n > 0)
        return v << (n & 31);
    return v;
}

template <class T>
T* ObjectOf(const CacheEntry* entry)
{
    return static_cast<T*>(const_cast<void*>(entry->object));
}

uint64_t Bytes2D(uint32_t width, uint32_t height, uint32_t format)
{
    return uint64_t(width) * height * RenderTargetCache::GetFormatBytesPerPixel(format);
}

} // namespace

// Dispatch buffer pool

DispatchBufferPool::DispatchBufferPool()
{
    for (uint32_t i = 0; i < kInitialBuffers; ++i) {
        DrawIndirectArgumentBuffer* buffer = MakeBuffer();
        m_buffers.PushBack(buffer);
        m_freeBuffers.PushBack(buffer);
    }
}

DispatchBufferPool::~DispatchBufferPool()
{
    m_freeBuffers.Clear();
    for (DrawIndirectArgumentBuffer*& buffer : m_buffers)
        Core::SafeRelease(buffer);
    m_buffers.Clear();
    m_freeBuffers.FreeStorage();
    m_buffers.FreeStorage();
}

DrawIndirectArgumentBuffer* DispatchBufferPool::MakeBuffer()
{
    // A buffer whose creation failed is pooled all the same: its Dispatch refuses.
    auto* buffer = new DrawIndirectArgumentBuffer();
    buffer->Create(IndirectArgumentKind::Dispatch, nullptr);
    return buffer;
}

DrawIndirectArgumentBuffer* DispatchBufferPool::Pop()
{
    if (m_freeBuffers.Count() == 0) {
        DrawIndirectArgumentBuffer* buffer = MakeBuffer();
        m_buffers.PushBack(buffer);
        return buffer;
    }
    DrawIndirectArgumentBuffer* taken = m_freeBuffers[0];
    for (uint32_t i = 1; i < m_freeBuffers.Count(); ++i)
        m_freeBuffers[i - 1] = m_freeBuffers[i];
    m_freeBuffers.count -= 1;
    return taken;
}

void DispatchBufferPool::Push(DrawIndirectArgumentBuffer* buffer)
{
    if (!buffer)
        return;
    // A second return would put the buffer on the free list twice and hand it to two passes
    // at once; a stranger's buffer would be handed out without a reference keeping it alive.
    if (std::find(m_freeBuffers.begin(), m_freeBuffers.end(), buffer) != m_freeBuffers.end()) {
        VM_WARNING << "DispatchBufferPool: buffer given back twice.";
        return;
    }
    if (std::find(m_buffers.begin(), m_buffers.end(), buffer) == m_buffers.end()) {
        VM_WARNING << "DispatchBufferPool: buffer given back that the pool did not make.";
        return;
    }
    m_freeBuffers.PushBack(buffer);
}

// Render-target cache

RenderTargetCache::RenderTargetCache()
{
    AddDeviceListener(this);
    m_dispatchBufferPool = new DispatchBufferPool();
}

RenderTargetCache::~RenderTargetCache()
{
    RemoveDeviceListener(this);
    for (uint32_t p = 0; p < kPoolCount; ++p) {
        CacheEntryList& pool = *Pool(p);
        for (CacheEntry* entry : pool)
            FreeEntry(entry);
        pool.Clear();
        pool.FreeStorage();
    }
    Core::SafeRelease(m_dispatchBufferPool);
    m_allocStack.FreeStorage();
}

CacheEntryList* RenderTargetCache::Pool(uint32_t index)
{
    CacheEntryList* const pools[kPoolCount] = {&m_renderTargets,     &m_depthStencils,      &m_textures,
                                               &m_volumeTextures,    &m_textureArrays,      &m_depthTextureArrays,
                                               &m_structuredBuffers, &m_vertexBuffers,      &m_indexBuffers,
                                               &m_rawBuffers};
    return pools[index];
}

const CacheEntryList* RenderTargetCache::Pool(uint32_t index) const
{
    return const_cast<RenderTargetCache*>(this)->Pool(index);
}

uint32_t RenderTargetCache::GetFormatBytesPerPixel(uint32_t format)
{
    // The cache counts an unknown format as no memory; every other format as the device does.
    return format == 0 ? 0 : GetBytesPerTexel(format);
}

bool RenderTargetCache::OnLostDevice()
{
    VM_MESSAGE << "RenderTargetCache.OnLostDevice";
    for (CacheEntry* entry : m_renderTargets)
        if (!ObjectOf<RenderTarget>(entry)->OnLostDevice())
            return false;
    for (CacheEntry* entry : m_depthStencils)
        if (!ObjectOf<DepthStencil>(entry)->OnLostDevice())
            return false;
    return true;
}

bool RenderTargetCache::OnResetDevice()
{
    // Pooled objects keep their device objects; relative sizes resolve anew at every lock.
    VM_MESSAGE << "RenderTargetCache.OnResetDevice";
    return true;
}

void RenderTargetCache::Account(uint64_t bytes)
{
    if (m_allocStack.Count() != 0)
        m_allocStack[m_allocStack.Count() - 1] += bytes;
}

void RenderTargetCache::Stamp(CacheEntry& entry, const LockSite& site)
{
    entry.lockCount = 1;
    entry.framesUnused = 0;
    entry.lastLockSite = site;
    entry.lockSites.PushBack(site);
}

template <class T>
T* RenderTargetCache::AddEntry(CacheEntryList& pool, T* object, bool created, uint64_t bytes, const char* failure,
                               const LockSite& site)
{
    if (!created) {
        VM_WARNING << failure;
        object->Release();
        return nullptr;
    }
    auto* entry = new CacheEntry();
    entry->resource = object;
    entry->object = object;
    entry->bytes = bytes;
    pool.PushBack(entry);
    Stamp(*entry, site);
    return object;
}

void RenderTargetCache::FreeEntry(CacheEntry* entry)
{
    Core::SafeRelease(entry->resource);
    entry->lockSites.FreeStorage();
    delete entry;
}

template <class Keep>
uint64_t RenderTargetCache::FreeEntriesUnless(CacheEntryList& pool, Keep keep)
{
    // Compacts in place so the kept entries stay in their order.
    uint64_t kept = 0;
    uint32_t out = 0;
    for (uint32_t i = 0; i < pool.Count(); ++i) {
        CacheEntry* entry = pool[i];
        if (entry->IsLocked() || keep(*entry)) {
            kept += entry->bytes;
            pool[out++] = entry;
        } else {
            FreeEntry(entry);
        }
    }
    pool.count = out;
    return kept;
}

RenderTarget* RenderTargetCache::LockRenderTarget(const char* file, int32_t line, const char* name, int32_t width,
                                                  int32_t height, uint32_t format, uint32_t sampleCount)
{
    RenderDevice* device = RenderDevice::GetInstance();
    const uint32_t w = ResolveSize(width, device ? device->GetOutputViewport().width : 0.0f);
    const uint32_t h = ResolveSize(height, device ? device->GetOutputViewport().height : 0.0f);
    const LockSite site{file, name, line};
    Account(Bytes2D(w, h, format) * sampleCount);
    for (CacheEntry* entry : m_renderTargets) {
        auto* target = ObjectOf<RenderTarget>(entry);
        if (!entry->IsLocked() && target->GetWidth() == w && target->GetHeight() == h &&
            target->GetFormat() == format && target->GetSampleCount() == sampleCount) {
            Stamp(*entry, site);
            if (target->GetTexture())
                target->GetTexture()->SetColourSpace(0);
            return target;
        }
    }
    CheckVramBudget(Bytes2D(w, h, format));
    auto* target = new RenderTarget();
    const bool created = target->Create(w, h, format, sampleCount);
    if (created) {
        RemoveDeviceListener(target);
        if (target->GetTexture())
            RemoveDeviceListener(target->GetTexture());
    }
    const uint64_t bytes = Bytes2D(target->GetWidth(), target->GetHeight(), target->GetFormat()) *
                           std::max<uint32_t>(1, target->GetSampleCount());
    return AddEntry(m_renderTargets, target, created, bytes, "Failed to create rendertarget.", site);
}

DepthStencil* RenderTargetCache::LockDepthStencil(const char* file, int32_t line, const char* name, int32_t width,
                                                  int32_t height, uint32_t /*format*/, uint32_t sampleCount)
{
    // Every pooled depth stencil is 32-bit float depth, whatever format is asked for.
    RenderDevice* device = RenderDevice::GetInstance();
    const uint32_t w = ResolveSize(width, device ? device->GetOutputViewport().width : 0.0f);
    const uint32_t h = ResolveSize(height, device ? device->GetOutputViewport().height : 0.0f);
    const LockSite site{file, name, line};
    Account(uint64_t(4) * w * h * sampleCount);
    for (CacheEntry* entry : m_depthStencils) {
        auto* depth = ObjectOf<DepthStencil>(entry);
        if (!entry->IsLocked() && depth->GetWidth() == w && depth->GetHeight() == h &&
            depth->GetSampleCount() == sampleCount && depth->GetViewDesc().format == kFormatD32Float) {
            Stamp(*entry, site);
            return depth;
        }
    }
    CheckVramBudget(uint64_t(4) * w * h);
    auto* depth = new DepthStencil();
    const bool created = depth->Create(w, h, kFormatD32Float, sampleCount);
    if (created) {
        RemoveDeviceListener(depth);
        if (depth->GetTexture())
            RemoveDeviceListener(depth->GetTexture());
    }
    const uint64_t bytes = Bytes2D(depth->GetWidth(), depth->GetHeight(), depth->GetFormat()) *
                           std::max<uint32_t>(1, depth->GetSampleCount());
    return AddEntry(m_depthStencils, depth, created, bytes, "Failed to create depthstencil.", site);
}

Texture* RenderTargetCache::LockTexture(const char* file, int32_t line, const char* name, uint32_t width,
                                        uint32_t height, uint32_t format, uint32_t viewFormat, uint32_t mips,
                                        bool unorderedAccess, uint32_t uavFormat)
{
    const LockSite site{file, name, line};
    const uint64_t requested = Bytes2D(width, height, format);
    Account(requested);
    for (CacheEntry* entry : m_textures) {
        auto* texture = ObjectOf<Texture>(entry);
        const bool hasUAV = texture->GetUAV() != nullptr;
        if (!entry->IsLocked() && texture->GetWidth() == width && texture->GetHeight() == height &&
            texture->GetFormat() == format && texture->GetMipLevels() == mips && hasUAV == unorderedAccess &&
            (viewFormat == 0 || viewFormat == texture->GetViewFormat()) &&
            (!hasUAV || uavFormat == 0 || uavFormat == texture->GetUAVFormat())) {
            Stamp(*entry, site);
            texture->SetColourSpace(0);
            return texture;
        }
    }
    CheckVramBudget(requested);
    auto* texture = new Texture();
    const bool compressed = format >= kFormatBC1Typeless && format <= kFormatBC5Snorm;
    const bool created =
        unorderedAccess || compressed
            ? texture->Create(width, height, mips, format, false, nullptr, 0, viewFormat, unorderedAccess, uavFormat)
            : texture->CreateMipRenderTargets(width, height, mips, format, viewFormat);
    if (created)
        RemoveDeviceListener(texture);
    return AddEntry(m_textures, texture, created, Bytes2D(texture->GetWidth(), texture->GetHeight(), texture->GetFormat()),
                    "Failed to create texture.", site);
}

VolumeTexture* RenderTargetCache::LockVolumeTexture(const char* file, int32_t line, const char* name, uint32_t width,
                                                    uint32_t height, uint32_t depth, uint32_t format,
                                                    uint32_t viewFormat, uint32_t mips, bool unorderedAccess)
{
    const LockSite site{file, name, line};
    const uint64_t requested = Bytes2D(width, height, format) * depth;
    Account(requested);
    const uint32_t binds = unorderedAccess ? kVolumeUnorderedBinds : kVolumeTargetBinds;
    for (CacheEntry* entry : m_volumeTextures) {
        auto* volume = ObjectOf<VolumeTexture>(entry);
        const Platform::Texture3DDesc& d = volume->GetDesc();
        if (!entry->IsLocked() && d.width == width && d.height == height && d.depth == depth && d.format == format &&
            d.mipLevels == mips && d.bindFlags == binds) {
            Stamp(*entry, site);
            return volume;
        }
    }
    CheckVramBudget(requested);
    auto* volume = new VolumeTexture();
    const bool created = unorderedAccess
                             ? volume->Create(width, height, depth, mips, format, nullptr, 0, viewFormat, true)
                             : volume->CreateRenderTarget(width, height, depth, mips, format, viewFormat);
    if (created)
        RemoveDeviceListener(volume);
    const Platform::Texture3DDesc& d = volume->GetDesc();
    return AddEntry(m_volumeTextures, volume, created, Bytes2D(d.width, d.height, d.format) * d.depth,
                    "Failed to create volume texture.", site);
}

TextureArray* RenderTargetCache::LockTextureArray(const char* file, int32_t line, const char* name, int32_t width,
                                                  int32_t height, uint32_t arraySize, uint32_t format,
                                                  uint32_t viewFormat, bool cube, uint32_t mips, bool unorderedAccess)
{
    RenderDevice* device = RenderDevice::GetInstance();
    const uint32_t w = ResolveSize(width, device ? device->GetOutputViewport().width : 0.0f);
    const uint32_t h = ResolveSize(height, device ? device->GetOutputViewport().height : 0.0f);
    const LockSite site{file, name, line};
    const uint64_t requested = Bytes2D(w, h, format) * arraySize;
    Account(requested);
    for (CacheEntry* entry : m_textureArrays) {
        auto* array = ObjectOf<TextureArray>(entry);
        const Platform::Texture2DDesc& d = array->GetDesc();
        const bool hasUAV = array->GetUAV() != nullptr;
        const bool isCube = (d.miscFlags & Platform::ResourceMisc::TextureCube) != 0;
        if (!entry->IsLocked() && d.width == w && d.height == h && d.arraySize == arraySize && d.format == format &&
            array->GetShaderViewDesc().format == viewFormat && hasUAV == unorderedAccess &&
            (hasUAV || array->GetRenderTargetViewDesc().format == format) && isCube == cube &&
            d.mipLevels == mips && d.sampleCount == 1) {
            Stamp(*entry, site);
            return array;
        }
    }
    CheckVramBudget(requested);
    auto* array = new TextureArray();
    const bool created = array->Create(w, h, arraySize, mips, format, viewFormat, cube, unorderedAccess);
    if (created)
        RemoveDeviceListener(array);
    const Platform::Texture2DDesc& d = array->GetDesc();
    return AddEntry(m_textureArrays, array, created, Bytes2D(d.width, d.height, d.format) * d.arraySize,
                    "Failed to create texture array.", site);
}

TextureArray* RenderTargetCache::LockDepthTextureArray(const char* file, int32_t line, const char* name,
                                                       int32_t width, int32_t height, uint32_t arraySize, bool cube)
{
    RenderDevice* device = RenderDevice::GetInstance();
    const uint32_t w = ResolveSize(width, device ? device->GetOutputViewport().width : 0.0f);
    const uint32_t h = ResolveSize(height, device ? device->GetOutputViewport().height : 0.0f);
    const LockSite site{file, name, line};
    const uint64_t requested = uint64_t(4) * w * h * arraySize;
    Account(requested);
    for (CacheEntry* entry : m_depthTextureArrays) {
        auto* array = ObjectOf<TextureArray>(entry);
        const Platform::Texture2DDesc& d = array->GetDesc();
        const bool isCube = (d.miscFlags & Platform::ResourceMisc::TextureCube) != 0;
        if (!entry->IsLocked() && d.width == w && d.height == h && d.arraySize == arraySize &&
            d.format == kFormatR32Typeless && array->GetShaderViewDesc().format == kFormatR32Float &&
            array->GetDepthStencilViewDesc().format == kFormatD32Float && isCube == cube && d.sampleCount == 1) {
            Stamp(*entry, site);
            return array;
        }
    }
    CheckVramBudget(requested);
    auto* array = new TextureArray();
    const bool created = array->CreateDepth(w, h, arraySize, cube);
    if (created)
        RemoveDeviceListener(array);
    const Platform::Texture2DDesc& d = array->GetDesc();
    return AddEntry(m_depthTextureArrays, array, created, Bytes2D(d.width, d.height, d.format) * d.arraySize,
                    "Failed to create texture array.", site);
}

StructuredBuffer* RenderTargetCache::LockStructuredBuffer(const char* file, int32_t line, const char* name,
                                                          uint32_t count, uint32_t stride, bool append, bool counter)
{
    if (uint64_t(count) * stride == 0)
        VM_WARNING << "LockStructuredBuffer: Trying to lock a 0-sized structured buffer.";
    if (count == 0)
        count = 4;
    const LockSite site{file, name, line};
    const uint64_t requested = uint64_t(count) * stride;
    Account(requested);
    for (CacheEntry* entry : m_structuredBuffers) {
        auto* buffer = ObjectOf<StructuredBuffer>(entry);
        if (!entry->IsLocked() && buffer->GetCount() == count && buffer->GetStride() == stride &&
            buffer->IsAppend() == append && buffer->IsCounter() == counter) {
            Stamp(*entry, site);
            return buffer;
        }
    }
    CheckVramBudget(requested);
    auto* buffer = new StructuredBuffer();
    const bool created = counter  ? buffer->CreateAppendCounterBuffer(count, stride, true)
                         : append ? buffer->CreateAppendCounterBuffer(count, stride, false)
                                  : buffer->Create(count, stride, false, true, nullptr);
    if (created)
        RemoveDeviceListener(buffer);
    return AddEntry(m_structuredBuffers, buffer, created, uint64_t(buffer->GetCount()) * buffer->GetStride(),
                    "Failed to create structured buffer.", site);
}

StructuredBuffer* RenderTargetCache::LockStructuredBuffer2(const char* file, int32_t line, const char* name,
                                                           uint32_t minCount, uint32_t stride, uint32_t createCount)
{
    if (uint64_t(createCount) * stride == 0)
        VM_WARNING << "LockStructuredBuffer2: Trying to lock a 0-sized structured buffer.";
    if (createCount == 0)
        createCount = 4;
    const LockSite site{file, name, line};
    Account(uint64_t(minCount) * stride);
    CacheEntry* best = nullptr;
    for (CacheEntry* entry : m_structuredBuffers) {
        auto* buffer = ObjectOf<StructuredBuffer>(entry);
        if (entry->IsLocked() || buffer->GetStride() != stride || buffer->IsAppend() || buffer->IsCounter() ||
            buffer->GetCount() < minCount)
            continue;
        if (!best || buffer->GetCount() < ObjectOf<StructuredBuffer>(best)->GetCount())
            best = entry;
    }
    if (best) {
        Stamp(*best, site);
        return ObjectOf<StructuredBuffer>(best);
    }
    CheckVramBudget(uint64_t(createCount) * stride);
    auto* buffer = new StructuredBuffer();
    const bool created = buffer->Create(createCount, stride, false, true, nullptr);
    if (created)
        RemoveDeviceListener(buffer);
    return AddEntry(m_structuredBuffers, buffer, created, uint64_t(buffer->GetCount()) * buffer->GetStride(),
                    "Failed to create structured buffer.", site);
}

RawBuffer* RenderTargetCache::LockRawBuffer(const char* file, int32_t line, const char* name, uint32_t size)
{
    const LockSite site{file, name, line};
    Account(size);
    for (CacheEntry* entry : m_rawBuffers) {
        auto* buffer = ObjectOf<RawBuffer>(entry);
        if (!entry->IsLocked() && buffer->GetSize() == size) {
            Stamp(*entry, site);
            return buffer;
        }
    }
    CheckVramBudget(size);
    auto* buffer = new RawBuffer();
    const bool created = buffer->Create(size, true, false);
    if (created)
        RemoveDeviceListener(buffer);
    return AddEntry(m_rawBuffers, buffer, created, buffer->GetSize(), "Failed to create raw buffer.", site);
}

IndexBuffer* RenderTargetCache::LockIndexBuffer(const char* file, int32_t line, const char* name, uint32_t size)
{
    const LockSite site{file, name, line};
    Account(size);
    for (CacheEntry* entry : m_indexBuffers) {
        auto* buffer = ObjectOf<IndexBuffer>(entry);
        if (!entry->IsLocked() && buffer->GetSize() == size) {
            Stamp(*entry, site);
            return buffer;
        }
    }
    CheckVramBudget(size);
    auto* buffer = new IndexBuffer();
    const bool created = buffer->Create(size, false, kFormatR32Uint, nullptr, true);
    if (created)
        RemoveDeviceListener(buffer);
    return AddEntry(m_indexBuffers, buffer, created, buffer->GetSize(), "Failed to create indexbuffer.", site);
}

void RenderTargetCache::UnlockCacheEntry(CacheEntryList& cacheEntryList, const void* resource)
{
    for (CacheEntry* entry : cacheEntryList) {
        if (entry->object != resource)
            continue;
        if (entry->IsLocked())
            entry->lockCount -= 1;
        else
            VM_ASSERT_FAILED("cacheEntryList[i]->IsLocked()") << "UnlockCacheEntry: entry is not locked";
        return;
    }
    VM_WARNING << "Error: trying to unlock a cache entry that is not managed by the cache";
}

void RenderTargetCache::Unlock(RenderTarget* renderTarget) { UnlockCacheEntry(m_renderTargets, renderTarget); }
void RenderTargetCache::Unlock(Texture* texture) { UnlockCacheEntry(m_textures, texture); }
void RenderTargetCache::Unlock(StructuredBuffer* buffer) { UnlockCacheEntry(m_structuredBuffers, buffer); }

void RenderTargetCache::BeginFrame()
{
    for (uint32_t p = 0; p < kPoolCount; ++p) {
        for (CacheEntry* entry : *Pool(p)) {
            if (!entry->IsLocked())
                entry->framesUnused += 1;
            entry->lockSites.Clear();
        }
    }
}

uint32_t RenderTargetCache::GetTotalSizeKB() const
{
    uint64_t sum = 0;
    for (uint32_t p = 0; p < kPoolCount; ++p)
        for (const CacheEntry* entry : *Pool(p))
            sum += entry->bytes;
    return static_cast<uint32_t>(sum >> 10);
}

uint32_t RenderTargetCache::GetLockedSizeKB() const
{
    uint64_t sum = 0;
    for (uint32_t p = 0; p < kPoolCount; ++p)
        for (const CacheEntry* entry : *Pool(p))
            if (entry->IsLocked())
                sum += entry->bytes;
    return static_cast<uint32_t>(sum >> 10);
}

uint32_t RenderTargetCache::GetRecentSizeKB(uint32_t frames) const
{
    uint64_t sum = 0;
    for (uint32_t p = 0; p < kPoolCount; ++p)
        for (const CacheEntry* entry : *Pool(p))
            if (entry->IsLocked() || entry->framesUnused < frames)
                sum += entry->bytes;
    return static_cast<uint32_t>(sum >> 10);
}

uint32_t RenderTargetCache::FreeUnusedEntries(uint32_t frames)
{
    uint64_t kept = 0;
    for (uint32_t p = 0; p < kPoolCount; ++p)
        kept += FreeEntriesUnless(*Pool(p), [frames](const CacheEntry& e) { return e.framesUnused < frames; });
    return static_cast<uint32_t>(kept >> 10);
}

void RenderTargetCache::FreeUnlockedEntries(CacheEntryList& cacheEntryList)
{
    FreeEntriesUnless(cacheEntryList, [](const CacheEntry&) { return false; });
}

void RenderTargetCache::FreeAllUnlockedEntries()
{
    for (uint32_t p = 0; p < kPoolCount; ++p)
        FreeUnlockedEntries(*Pool(p));
}

void RenderTargetCache::CheckVramBudget(uint64_t bytes)
{
    RenderDevice* device = RenderDevice::GetInstance();
    if (!device)
        return;
    const uint64_t budget = device->GetLocalVideoMemoryBudget();
    if (budget == 0)
        return;
    const uint64_t usage = std::max<uint64_t>(device->GetVideoMemoryUsage(), GetTotalSizeKB());
    if (usage * 1024 + bytes > budget * 1024) {
        VM_WARNING << "Allocation will exceed physical VRAM. Purging VRAM cache.";
        device->PurgeRenderTargetCache();
    }
}

void RenderTargetCache::PushAllocStack() { m_allocStack.PushBack(0); }

uint64_t RenderTargetCache::PopAllocStack()
{
    if (m_allocStack.Count() == 0) {
        VM_WARNING << "Alloc stack underflow";
        return 0;
    }
    m_allocStack.count -= 1;
    return m_allocStack[m_allocStack.Count()];
}

DrawIndirectArgumentBuffer* RenderTargetCache::PopQueuedEntry()
{
    return m_dispatchBufferPool ? m_dispatchBufferPool->Pop() : nullptr;
}

void RenderTargetCache::PushQueuedEntry(DrawIndirectArgumentBuffer* buffer)
{
    if (m_dispatchBufferPool)
        m_dispatchBufferPool->Push(buffer);
}

} // namespace Vellamorph::D3D11
