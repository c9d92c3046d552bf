#pragma once
// A CPU-written constant buffer: made once with a byte size, then locked (earlier contents
// are discarded), filled and unlocked as often as needed before it is bound to an effect's
// constant-buffer variable. Listener of the render device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseConstantBuffer.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"

namespace Vellamorph::Platform {
class Buffer;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class ConstantBuffer : public Core::RenderDeviceListener, public Core::BaseConstantBuffer {
public:
    static constexpr int32_t kConstantBufferKind = 2;

    ConstantBuffer();
    ~ConstantBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint32_t GetSizeInBytes() override { return m_size; }
    uint32_t GetSize() const { return m_size; }

    // The size is rounded up to a multiple of 16 bytes.
    bool Create(uint32_t size);
    void* Lock();
    void Unlock();

    Platform::Buffer* GetBuffer() const { return m_buffer; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }

private:
    Platform::Buffer* m_buffer = nullptr;
    Platform::BufferDesc m_desc;
    uint32_t m_size = 0;
};

} // namespace Vellamorph::D3D11
