#include "Vellamorph-D3D11/RawBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/BufferLocking.h"
#include "Vellamorph-D3D11/BufferViews.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"

namespace Vellamorph::D3D11 {

RawBuffer::RawBuffer() { AddDeviceListener(this); }

RawBuffer::~RawBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_shaderResourceView);
    Core::SafeRelease(m_buffer);
    Core::SafeRelease(m_debugCopy);
}

bool RawBuffer::Create(uint32_t size, bool unorderedAccess, bool dynamic)
{
    if (m_buffer || m_unorderedAccessView || m_shaderResourceView) {
        VM_ASSERT_FAILED("false") << "RawBuffer.Create: already created";
        return false;
    }
    uint64_t width = size;
    if (width % 4 != 0) {
        VM_WARNING << "RawBuffer.Create: Size not multiple of 4.";
        width = width + 4 - width % 4;
    }
    Platform::Device* device = GetGPUDevice();
    Platform::BufferDesc desc;
    // A size that rounds past 32 bits is refused by the device rather than wrapped to 0.
    desc.byteWidth = width > UINT32_MAX ? 0 : static_cast<uint32_t>(width);
    desc.usage = dynamic ? Platform::Usage::Dynamic : Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | (unorderedAccess ? Platform::BindFlag::UnorderedAccess : 0);
    desc.cpuAccessFlags = dynamic ? Platform::CpuAccess::Write : 0;
    desc.miscFlags = Platform::ResourceMisc::BufferAllowRawViews;
    desc.structureByteStride = 0;
    if (!device)
        return false;
    if (desc.byteWidth == 0 || Platform::Failed(device->CreateBuffer(desc, nullptr, &m_buffer)) || !m_buffer) {
        m_buffer = nullptr;
        VM_ASSERT_FAILED("false") << "RawBuffer.Create: unable to create RawBuffer";
        return false;
    }
    const uint32_t words = desc.byteWidth / 4;
    if (unorderedAccess) {
        if (Platform::Failed(CreateRawBufferUAV(device, m_buffer, words, &m_unorderedAccessView)))
            m_unorderedAccessView = nullptr;
    }
    if (Platform::Failed(CreateRawBufferSRV(device, m_buffer, words, &m_shaderResourceView)))
        m_shaderResourceView = nullptr;
    m_desc = m_buffer->GetDesc();
    m_size = desc.byteWidth;
    return true;
}

void* RawBuffer::Lock()
{
    return LockBufferForWrite(m_buffer, m_desc.usage, "RawBuffer", "RawBuffer", "m_buffer != 0");
}

void RawBuffer::Unlock()
{
    UnlockBuffer(m_buffer, "RawBuffer", "RawBuffer");
}

void RawBuffer::Clear()
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !context)
        return;
    const uint32_t zero[4] = {0, 0, 0, 0};
    context->ClearUnorderedAccessViewUint(m_unorderedAccessView, zero);
}

const uint32_t* RawBuffer::LockDebugBuffer()
{
    VM_WARNING << "RawBuffer: LockDebugBuffer";
    if (!m_debugCopy) {
        m_debugCopy = new StructuredBuffer();
        m_debugCopy->CreateStaging(m_size / 4, 4);
    }
    Platform::ImmediateContext* context = GetGPUContext();
    if (context && m_buffer && m_debugCopy->GetBuffer())
        context->CopyResource(m_debugCopy->GetBuffer(), m_buffer);
    return static_cast<const uint32_t*>(m_debugCopy->LockRead(true));
}

void RawBuffer::UnlockDebugBuffer()
{
    if (m_debugCopy)
        m_debugCopy->Unlock();
}

} // namespace Vellamorph::D3D11
