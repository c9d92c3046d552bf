#pragma once
// The pool of temporary GPU resources render work needs for a pass or a frame. A caller locks
// an object of a description, uses it and unlocks it; the object stays pooled and the next
// lock of a matching description gets it again (contents are whatever the last user left).
// Pooled objects belong to the cache alone: they leave the render device's listener set and
// the cache counts their memory. Entries age by frames while unlocked and are freed by
// trimming and flushing, never while locked. The cache also owns the pool of dispatch
// argument buffers. Main thread only; "lock" here is an exclusive-use claim, not a mutex.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::D3D11 {

class DepthStencil;
class DrawIndirectArgumentBuffer;
class IndexBuffer;
class RawBuffer;
class RenderTarget;
class StructuredBuffer;
class Texture;
class TextureArray;
class VolumeTexture;

// Where an entry was locked: the caller's source file, a short tag naming the work and the
// caller's line. Kept for inspection only.
struct LockSite {
    const char* file = nullptr;
    const char* name = nullptr;
    int32_t line = 0;
};

struct CacheEntry {
    Core::RefCounter* resource = nullptr;  // owned reference
    const void* object = nullptr;          // the same object as the caller's type sees it
    uint64_t bytes = 0;                    // its size as the memory figures count it
    int32_t lockCount = 0;
    uint32_t framesUnused = 0;
    LockSite lastLockSite;
    Core::Array<LockSite> lockSites;  // every lock in the current frame

    bool IsLocked() const { return lockCount != 0; }
};

using CacheEntryList = Core::Array<CacheEntry*>;

// A supply of dispatch-kind argument buffers so GPU-sized dispatches never create one during a
// frame. Buffers are handed out from the front of the free list and given back at its end.
class DispatchBufferPool : public Core::RefCounter {
public:
    static constexpr uint32_t kInitialBuffers = 32;

    DispatchBufferPool();
    ~DispatchBufferPool() override;

    // The oldest free buffer, or a new one when none is free (the pool keeps its reference).
    DrawIndirectArgumentBuffer* Pop();
    // Gives a taken buffer back; one that is already free or not the pool's is ignored.
    void Push(DrawIndirectArgumentBuffer* buffer);

    const Core::Array<DrawIndirectArgumentBuffer*>& GetBuffers() const { return m_buffers; }
    const Core::Array<DrawIndirectArgumentBuffer*>& GetFreeBuffers() const { return m_freeBuffers; }

private:
    static DrawIndirectArgumentBuffer* MakeBuffer();

    Core::Array<DrawIndirectArgumentBuffer*> m_buffers;      // one reference each
    Core::Array<DrawIndirectArgumentBuffer*> m_freeBuffers;  // no references of their own
};

class RenderTargetCache : public Core::RefCounter, public Core::RenderDeviceListener {
public:
    RenderTargetCache();
    ~RenderTargetCache() override;

    bool OnLostDevice() override;
    bool OnResetDevice() override;

    // Bytes per texel as the cache counts them (0 for an unknown format).
    static uint32_t GetFormatBytesPerPixel(uint32_t format);

    // Lock operations: the caller's file, line and tag first. Negative widths and heights are
    // relative to the output viewport (low byte n: n < 0 halves |n| times, n > 0 doubles).
    RenderTarget* LockRenderTarget(const char* file, int32_t line, const char* name, int32_t width, int32_t height,
                                   uint32_t format, uint32_t sampleCount);
    DepthStencil* LockDepthStencil(const char* file, int32_t line, const char* name, int32_t width, int32_t height,
                                   uint32_t format, uint32_t sampleCount);
    Texture* LockTexture(const char* file, int32_t line, const char* name, uint32_t width, uint32_t height,
                         uint32_t format, uint32_t viewFormat, uint32_t mips, bool unorderedAccess,
                         uint32_t uavFormat);
    VolumeTexture* LockVolumeTexture(const char* file, int32_t line, const char* name, uint32_t width,
                                     uint32_t height, uint32_t depth, uint32_t format, uint32_t viewFormat,
                                     uint32_t mips, bool unorderedAccess);
    TextureArray* LockTextureArray(const char* file, int32_t line, const char* name, int32_t width, int32_t height,
                                   uint32_t arraySize, uint32_t format, uint32_t viewFormat, bool cube, uint32_t mips,
                                   bool unorderedAccess);
    TextureArray* LockDepthTextureArray(const char* file, int32_t line, const char* name, int32_t width,
                                        int32_t height, uint32_t arraySize, bool cube);
    StructuredBuffer* LockStructuredBuffer(const char* file, int32_t line, const char* name, uint32_t count,
                                           uint32_t stride, bool append, bool counter);
    // Best fit: the free plain buffer of the stride with the fewest elements >= minCount.
    StructuredBuffer* LockStructuredBuffer2(const char* file, int32_t line, const char* name, uint32_t minCount,
                                            uint32_t stride, uint32_t createCount);
    RawBuffer* LockRawBuffer(const char* file, int32_t line, const char* name, uint32_t size);
    IndexBuffer* LockIndexBuffer(const char* file, int32_t line, const char* name, uint32_t size);

    // Makes a locked entry of the pool free again; the object is neither cleared nor released.
    void UnlockCacheEntry(CacheEntryList& cacheEntryList, const void* resource);
    void Unlock(RenderTarget* renderTarget);
    void Unlock(Texture* texture);
    void Unlock(StructuredBuffer* buffer);

    // Frame start: unlocked entries age by one frame; the per-frame lock sites are emptied.
    void BeginFrame();
    uint32_t GetTotalSizeKB() const;
    uint32_t GetLockedSizeKB() const;
    // Locked entries and those idle for fewer than frames.
    uint32_t GetRecentSizeKB(uint32_t frames) const;
    // Frees unlocked entries idle for at least frames; returns the kilobytes kept.
    uint32_t FreeUnusedEntries(uint32_t frames);
    void FreeUnlockedEntries(CacheEntryList& cacheEntryList);
    // Frees every unlocked entry of every pool.
    void FreeAllUnlockedEntries();
    // Flushes the cache when an allocation of bytes would exceed the adapter's budget.
    void CheckVramBudget(uint64_t bytes);

    void PushAllocStack();
    uint64_t PopAllocStack();

    // A dispatch-argument buffer for the caller's use, and its return.
    DrawIndirectArgumentBuffer* PopQueuedEntry();
    void PushQueuedEntry(DrawIndirectArgumentBuffer* buffer);
    DispatchBufferPool* GetDispatchBufferPool() const { return m_dispatchBufferPool; }

    // The pools, in the order every pass visits them.
    CacheEntryList m_renderTargets;
    CacheEntryList m_depthStencils;
    CacheEntryList m_textures;
    CacheEntryList m_volumeTextures;
    CacheEntryList m_textureArrays;
    CacheEntryList m_depthTextureArrays;
    CacheEntryList m_structuredBuffers;
    CacheEntryList m_vertexBuffers;  // no lock fills it; every pass includes it
    CacheEntryList m_indexBuffers;
    CacheEntryList m_rawBuffers;

private:
    static constexpr uint32_t kPoolCount = 10;
    CacheEntryList* Pool(uint32_t index);
    const CacheEntryList* Pool(uint32_t index) const;
    // Adds a request's bytes to the innermost open measurement.
    void Account(uint64_t bytes);
    // Pools a newly created object (or releases it and warns when creation failed) and locks it.
    template <class T>
    T* AddEntry(CacheEntryList& pool, T* object, bool created, uint64_t bytes, const char* failure,
                const LockSite& site);
    static void Stamp(CacheEntry& entry, const LockSite& site);
    static void FreeEntry(CacheEntry* entry);
    template <class Keep>
    uint64_t FreeEntriesUnless(CacheEntryList& pool, Keep keep);

    Core::Array<uint64_t> m_allocStack;
    DispatchBufferPool* m_dispatchBufferPool = nullptr;
};

} // namespace Vellamorph::D3D11
