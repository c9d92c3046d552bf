#include "Vellamorph-D3D11/VertexBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/BufferLocking.h"
#include "Vellamorph-D3D11/BufferViews.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ResourceRelease.h"

#include <cstring>

namespace Vellamorph::D3D11 {

VertexBuffer::VertexBuffer() { AddDeviceListener(this); }

VertexBuffer::~VertexBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_unorderedAccessView);
    ReleaseLast(m_vertexBuffer, "VertexBuffer.Destructor: MemLeak");
}

bool VertexBuffer::Create(uint32_t size, bool dynamic, const void* initialData, bool unorderedAccess)
{
    if (m_vertexBuffer) {
        VM_ASSERT_FAILED("false") << "VertexBuffer.Create: allready created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    Platform::BufferDesc desc;
    if (unorderedAccess) {
        if (size % 4 != 0) {
            VM_ASSERT_FAILED("0") << "Error: can't create vertex buffers with UAVs that are not 4 byte aligned";
            return false;
        }
        desc.usage = Platform::Usage::Default;
        desc.bindFlags = Platform::BindFlag::VertexBuffer | Platform::BindFlag::UnorderedAccess;
        desc.cpuAccessFlags = 0;
        desc.miscFlags = Platform::ResourceMisc::BufferAllowRawViews;
    } else {
        desc.usage = dynamic ? Platform::Usage::Dynamic : Platform::Usage::Default;
        desc.bindFlags = Platform::BindFlag::VertexBuffer;
        desc.cpuAccessFlags = dynamic ? Platform::CpuAccess::Write : 0;
        desc.miscFlags = 0;
    }
    desc.byteWidth = size;
    desc.structureByteStride = 0;
    if (!CreateBufferWithData(device, desc, initialData, &m_vertexBuffer,
                              "VertexBuffer.Create: unable to create vertexBuffer"))
        return false;
    m_desc = m_vertexBuffer->GetDesc();
    if (!unorderedAccess)
        return true;
    return CreateCheckedRawUAV(device, m_vertexBuffer, size / 4, &m_unorderedAccessView,
                               "VertexBuffer.Create: unable to create VertexBuffer UAV");
}

void* VertexBuffer::Lock()
{
    return LockBufferForWrite(m_vertexBuffer, m_desc.usage, "VertexBuffer", "vertexBuffer", "m_vertexBuffer != 0");
}

void VertexBuffer::Unlock()
{
    UnlockBuffer(m_vertexBuffer, "VertexBuffer", "vertexBuffer");
}

bool VertexBuffer::UploadData()
{
    if (!m_vertexBuffer) {
        VM_ASSERT_FAILED("false") << "VertexBuffer.UploadData: invalid vertexBuffer";
        return false;
    }
    if (!GetData()) {
        VM_ASSERT_FAILED("false") << "no data to set";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("VertexBuffer", "UploadData");
    if (!context)
        return false;
    if (m_desc.usage == Platform::Usage::Dynamic) {
        if (void* mapped = Lock()) {
            std::memcpy(mapped, GetData(), m_desc.byteWidth);
            Unlock();
        }
    } else {
        context->UpdateSubresource(m_vertexBuffer, 0, nullptr, GetData(), m_desc.byteWidth, m_desc.byteWidth);
    }
    return true;
}

} // namespace Vellamorph::D3D11
