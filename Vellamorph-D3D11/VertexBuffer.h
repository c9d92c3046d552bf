#pragma once
// A GPU vertex buffer behind the Core vertex-buffer interface: filled from the Core part's
// CPU copy or by mapping, and with an unordered-access view when compute passes write the
// vertices. Created once; listener of the render device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseVertexBuffer.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"

namespace Vellamorph::Platform {
class Buffer;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class VertexBuffer : public Core::RenderDeviceListener, public Core::BaseVertexBuffer {
public:
    VertexBuffer();
    ~VertexBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override { return GetSize(); }
    uint32_t GetSizeInBytes() override { return GetSize(); }
    uint32_t GetSize() const { return m_desc.byteWidth; }

    // With unordered access the size must be a multiple of 4.
    bool Create(uint32_t size, bool dynamic, const void* initialData, bool unorderedAccess);
    void* Lock();
    void Unlock();
    // Sends the Core part's CPU copy (ByteWidth bytes).
    bool UploadData();

    Platform::Buffer* GetBuffer() const { return m_vertexBuffer; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }

private:
    Platform::Buffer* m_vertexBuffer = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::BufferDesc m_desc;
};

} // namespace Vellamorph::D3D11
