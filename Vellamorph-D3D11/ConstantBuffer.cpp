#include "Vellamorph-D3D11/ConstantBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

namespace Vellamorph::D3D11 {

ConstantBuffer::ConstantBuffer() { AddDeviceListener(this); }

ConstantBuffer::~ConstantBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_buffer);
}

bool ConstantBuffer::Create(uint32_t size)
{
    if (m_buffer) {
        VM_ASSERT_FAILED("false") << "ConstantBuffer.Create: already created";
        return false;
    }
    if (size % 16 != 0)
        VM_WARNING << "Warning : constant buffer size not 16 byte aligned";
    // Rounded up; an aligned size stays as it is. Past 32 bits the device refuses it.
    const uint64_t rounded = (uint64_t(size) + 15) & ~uint64_t(15);
    Platform::BufferDesc desc;
    desc.byteWidth = rounded > UINT32_MAX ? 0 : static_cast<uint32_t>(rounded);
    desc.usage = Platform::Usage::Dynamic;
    desc.bindFlags = Platform::BindFlag::ConstantBuffer;
    desc.cpuAccessFlags = Platform::CpuAccess::Write;
    desc.miscFlags = 0;
    desc.structureByteStride = 0;
    Platform::Device* device = GetGPUDevice();
    if (!device || desc.byteWidth == 0 || Platform::Failed(device->CreateBuffer(desc, nullptr, &m_buffer)) ||
        !m_buffer) {
        m_buffer = nullptr;
        VM_ASSERT_FAILED("false") << "ConstantBuffer.Create: unable to create ConstantBuffer";
        return false;
    }
    m_desc = m_buffer->GetDesc();
    m_size = m_desc.byteWidth;
    m_kind = kConstantBufferKind;
    return true;
}

void* ConstantBuffer::Lock()
{
    if (!m_buffer) {
        VM_ASSERT_FAILED("m_buffer != 0") << "ConstantBuffer.Lock: invalid ConstantBuffer";
        return nullptr;
    }
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context) {
        VM_WARNING << "ConstantBuffer::Lock failed: the D3D11 DeviceContext is not available yet.";
        return nullptr;
    }
    Platform::MappedSubresource mapped;
    if (Platform::Succeeded(context->Map(m_buffer, 0, Platform::MapType::WriteDiscard, 0, &mapped)))
        return mapped.data;
    VM_ASSERT_FAILED("false") << "ConstantBuffer.Lock: unable to lock ConstantBuffer";
    return nullptr;
}

void ConstantBuffer::Unlock()
{
    if (!m_buffer) {
        VM_ASSERT_FAILED("false") << "ConstantBuffer.Unlock: invalid ConstantBuffer";
        return;
    }
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context) {
        VM_WARNING << "ConstantBuffer::Unlock failed: the D3D11 DeviceContext is not available yet.";
        return;
    }
    context->Unmap(m_buffer, 0);
}

} // namespace Vellamorph::D3D11
