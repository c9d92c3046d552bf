#pragma once
// A byte-address GPU buffer read and written through raw 32-bit views: small counters,
// argument scratch and packed data addressed by byte offset. Created once; listener of the
// render device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Platform {
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class StructuredBuffer;

class RawBuffer : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    RawBuffer();
    ~RawBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override { return m_size; }

    // A size that is not a multiple of 4 is rounded up.
    bool Create(uint32_t size, bool unorderedAccess, bool dynamic);
    void* Lock();
    void Unlock();
    void Clear();
    const uint32_t* LockDebugBuffer();
    void UnlockDebugBuffer();

    Platform::Buffer* GetBuffer() const { return m_buffer; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    Platform::ShaderResourceView* GetSRV() const { return m_shaderResourceView; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }
    uint32_t GetSize() const { return m_size; }
    StructuredBuffer* GetDebugCopy() const { return m_debugCopy; }

private:
    Platform::Buffer* m_buffer = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::ShaderResourceView* m_shaderResourceView = nullptr;
    Platform::BufferDesc m_desc;
    uint32_t m_size = 0;
    StructuredBuffer* m_debugCopy = nullptr;
};

} // namespace Vellamorph::D3D11
