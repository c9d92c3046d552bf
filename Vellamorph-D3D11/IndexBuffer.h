#pragma once
// A GPU index buffer (16- or 32-bit indices) behind the Core index-buffer interface. With
// unordered access it also gets a raw shader view so compute passes can read the indices.
// Created once; listener of the render device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseIndexBuffer.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"

namespace Vellamorph::Platform {
class Buffer;
class ShaderResourceView;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class IndexBuffer : public Core::RenderDeviceListener, public Core::BaseIndexBuffer {
public:
    IndexBuffer();
    ~IndexBuffer() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override { return GetSize(); }
    uint32_t GetSizeInBytes() override { return GetSize(); }
    uint32_t GetSize() const { return m_desc.byteWidth; }

    // indexFormat: 57 R16_UINT or 42 R32_UINT. Not dynamic with initial data: immutable.
    bool Create(uint32_t size, bool dynamic, uint32_t indexFormat, const void* initialData, bool unorderedAccess);
    void* Lock();
    void Unlock();
    // Sends the Core part's CPU copy (ByteWidth bytes).
    bool UploadData();
    // Binds the buffer as the index buffer of the next draws, with its own index format.
    bool Bind();

    Platform::Buffer* GetBuffer() const { return m_indexBuffer; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    Platform::ShaderResourceView* GetSRV() const { return m_shaderResourceView; }
    const Platform::BufferDesc& GetDesc() const { return m_desc; }
    uint32_t GetIndexFormat() const { return m_indexFormat; }

private:
    Platform::Buffer* m_indexBuffer = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::ShaderResourceView* m_shaderResourceView = nullptr;
    Platform::BufferDesc m_desc;
    uint32_t m_indexFormat = 0;
};

} // namespace Vellamorph::D3D11
