#pragma once
// The engine's general GPU array: count elements of stride bytes, read through a shader view
// and, when asked, written through an unordered-access view (plain, append or counter). A
// staging form and a debug read-back bring contents to the CPU. Created once; listener of
// the render device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Platform {
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class RawBuffer;

class StructuredBuffer : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    StructuredBuffer();
    ~StructuredBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override { return static_cast<uint32_t>(m_count * m_stride); }

    // initialData: count * stride bytes, or null.
    bool Create(uint32_t count, uint32_t stride, bool dynamic, bool unorderedAccess, const void* initialData);
    // counter: a counter view; otherwise an append view.
    bool CreateAppendCounterBuffer(uint32_t count, uint32_t stride, bool counter);
    bool CreateStaging(uint32_t count, uint32_t stride);

    void* Lock(bool wait);
    void* LockRead(bool wait);
    void Unlock();
    // Replaces the whole buffer with ByteWidth bytes.
    void UploadFrom(const void* data);
    void ResetCounter();
    void Clear(uint32_t value);
    // The target's first 32-bit word becomes this buffer's hidden counter.
    void CopyCounterTo(StructuredBuffer* target);
    void* LockDebugBuffer();
    void UnlockDebugBuffer();

    Platform::Buffer* GetBuffer() const { return m_buffer; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    Platform::ShaderResourceView* GetSRV() const { return m_shaderResourceView; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetStride() const { return m_stride; }
    bool IsAppend() const { return m_append; }
    bool IsCounter() const { return m_counter; }
    RawBuffer* GetCounterCopyBuffer() const { return m_counterCopy; }
    StructuredBuffer* GetDebugCopy() const { return m_debugCopy; }

private:
    void* Map(bool wait, bool read);

    Platform::Buffer* m_buffer = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::ShaderResourceView* m_shaderResourceView = nullptr;
    Platform::BufferDesc m_desc;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
    bool m_append = false;
    bool m_counter = false;
    StructuredBuffer* m_debugCopy = nullptr;
    RawBuffer* m_counterCopy = nullptr;
};

} // namespace Vellamorph::D3D11
