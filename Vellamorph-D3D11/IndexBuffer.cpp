#include "Vellamorph-D3D11/IndexBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/IndexBufferBinding.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/BufferLocking.h"
#include "Vellamorph-D3D11/BufferViews.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ResourceRelease.h"

#include <cstring>

namespace Vellamorph::D3D11 {

namespace {
constexpr uint32_t kFormatR16Uint = 57;
constexpr uint32_t kFormatR32Uint = 42;
} // namespace

IndexBuffer::IndexBuffer() { AddDeviceListener(this); }

IndexBuffer::~IndexBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_shaderResourceView);
    // The binding borrows the buffer: it must not outlive it.
    if (Platform::ImmediateContext* context = GetGPUContext();
        context && m_indexBuffer && Platform::IAGetIndexBuffer(context).buffer == m_indexBuffer)
        Platform::IASetIndexBuffer(context, nullptr, 0, 0);
    ReleaseLast(m_indexBuffer, "IndexBuffer.Destructor: MemLeak");
}

bool IndexBuffer::Create(uint32_t size, bool dynamic, uint32_t indexFormat, const void* initialData,
                         bool unorderedAccess)
{
    if (m_indexBuffer) {
        VM_ASSERT_FAILED("false") << "IndexBuffer.Create: already created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    Platform::BufferDesc desc;
    if (unorderedAccess) {
        if (size % 4 != 0) {
            VM_ASSERT_FAILED("0") << "Error: can't create index buffers with UAVs that are not 4 byte aligned";
            return false;
        }
        desc.usage = Platform::Usage::Default;
        desc.bindFlags = Platform::BindFlag::IndexBuffer | Platform::BindFlag::ShaderResource |
                         Platform::BindFlag::UnorderedAccess;
        desc.cpuAccessFlags = 0;
        desc.miscFlags = Platform::ResourceMisc::BufferAllowRawViews;
    } else {
        desc.bindFlags = Platform::BindFlag::IndexBuffer;
        desc.usage = dynamic       ? Platform::Usage::Dynamic
                     : initialData ? Platform::Usage::Immutable
                                   : Platform::Usage::Default;
        desc.cpuAccessFlags = dynamic ? Platform::CpuAccess::Write : 0;
        desc.miscFlags = 0;
    }
    desc.byteWidth = size;
    desc.structureByteStride = 0;
    if (!CreateBufferWithData(device, desc, initialData, &m_indexBuffer,
                              "IndexBuffer.Create: unable to create index buffer"))
        return false;
    m_desc = m_indexBuffer->GetDesc();
    m_indexFormat = indexFormat;
    if (!unorderedAccess)
        return true;
    return CreateCheckedRawUAV(device, m_indexBuffer, size / 4, &m_unorderedAccessView,
                               "IndexBuffer.Create: unable to create IndexBuffer UAV") &&
           CreateCheckedRawSRV(device, m_indexBuffer, size / 4, &m_shaderResourceView,
                               "IndexBuffer.Create: unable to create IndexBuffer SRV");
}

void* IndexBuffer::Lock()
{
    return LockBufferForWrite(m_indexBuffer, m_desc.usage, "IndexBuffer", "index buffer", "m_indexBuffer != 0");
}

void IndexBuffer::Unlock()
{
    UnlockBuffer(m_indexBuffer, "IndexBuffer", "index buffer");
}

bool IndexBuffer::UploadData()
{
    if (!m_indexBuffer) {
        VM_ASSERT_FAILED("false") << "IndexBuffer.UploadData: invalid index buffer";
        return false;
    }
    if (!GetData()) {
        VM_ASSERT_FAILED("false") << "no data to set";
        return false;
    }
    // A default-usage buffer cannot be mapped for writing: it is updated in place instead.
    if (m_desc.usage == Platform::Usage::Default) {
        if (Platform::ImmediateContext* context = GetGPUContext()) {
            context->UpdateSubresource(m_indexBuffer, 0, nullptr, GetData(), m_desc.byteWidth, m_desc.byteWidth);
            return true;
        }
        WarnContextUnavailable("IndexBuffer", "UploadData");
        return false;
    }
    if (void* mapped = Lock()) {
        std::memcpy(mapped, GetData(), m_desc.byteWidth);
        Unlock();
    }
    return true;
}

bool IndexBuffer::Bind()
{
    if (!m_indexBuffer) {
        VM_ASSERT_FAILED("false") << "IndexBuffer.Bind: invalid index buffer";
        return false;
    }
    if (m_indexFormat != kFormatR16Uint && m_indexFormat != kFormatR32Uint) {
        VM_ASSERT_FAILED("false") << "IndexBuffer.Bind: invalid index buffer format";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context)
        return false;
    Platform::IASetIndexBuffer(context, m_indexBuffer, m_indexFormat, 0);
    return true;
}

} // namespace Vellamorph::D3D11
