#include "Vellamorph-D3D11/StructuredBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/RawBuffer.h"

namespace Vellamorph::D3D11 {

StructuredBuffer::StructuredBuffer() { AddDeviceListener(this); }

StructuredBuffer::~StructuredBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_shaderResourceView);
    Core::SafeRelease(m_buffer);
    Core::SafeRelease(m_counterCopy);
    Core::SafeRelease(m_debugCopy);
}

bool StructuredBuffer::Create(uint32_t count, uint32_t stride, bool dynamic, bool unorderedAccess,
                              const void* initialData)
{
    if (m_buffer || m_unorderedAccessView || m_shaderResourceView) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.Create: already created";
        return false;
    }
    if (!IsGPUDeviceUsable())
        return false;
    const uint32_t size = count * stride;
    if (size == 0) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.Create: 0-element buffer.";
        return false;
    }
    Platform::BufferDesc desc;
    desc.byteWidth = size;
    desc.usage = dynamic ? Platform::Usage::Dynamic : Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | (unorderedAccess ? Platform::BindFlag::UnorderedAccess : 0);
    desc.cpuAccessFlags = dynamic ? Platform::CpuAccess::Write : 0;
    desc.miscFlags = Platform::ResourceMisc::BufferStructured;
    desc.structureByteStride = stride;
    Platform::Device* device = GetGPUDevice();
    const Platform::SubresourceData initial{initialData, 0, 0};
    const Platform::Result r = device->CreateBuffer(desc, initialData ? &initial : nullptr, &m_buffer);
    if (Platform::Failed(r) || !m_buffer) {
        m_buffer = nullptr;
        VM_ASSERT_FAILED("false") << "StructuredBuffer.Create: unable to create StructuredBuffer. hr="
                                  << Platform::ToHResult(r);
        return false;
    }
    if (desc.bindFlags & Platform::BindFlag::UnorderedAccess)
        if (Platform::Failed(device->CreateUnorderedAccessView(m_buffer, nullptr, &m_unorderedAccessView)))
            m_unorderedAccessView = nullptr;
    if (Platform::Failed(device->CreateShaderResourceView(m_buffer, nullptr, &m_shaderResourceView)))
        m_shaderResourceView = nullptr;
    m_desc = m_buffer->GetDesc();
    m_count = count;
    m_stride = stride;
    m_append = false;
    return true;
}

bool StructuredBuffer::CreateAppendCounterBuffer(uint32_t count, uint32_t stride, bool counter)
{
    if (m_buffer || m_unorderedAccessView || m_shaderResourceView) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateAppendCounterBuffer: already created";
        return false;
    }
    if (!IsGPUDeviceUsable())
        return false;
    const uint32_t size = count * stride;
    if (size == 0) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateAppendCounterBuffer: 0-element buffer.";
        return false;
    }
    Platform::BufferDesc desc;
    desc.byteWidth = size;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::UnorderedAccess;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = Platform::ResourceMisc::BufferStructured;
    desc.structureByteStride = stride;
    Platform::Device* device = GetGPUDevice();
    Platform::Result r = device->CreateBuffer(desc, nullptr, &m_buffer);
    if (Platform::Failed(r) || !m_buffer) {
        m_buffer = nullptr;
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateAppendCounterBuffer: unable to create StructuredBuffer. hr="
                                  << Platform::ToHResult(r);
        return false;
    }
    Platform::UnorderedAccessViewDesc view;
    view.format = 0;
    view.dimension = Platform::ViewDimension::Buffer;
    view.firstElement = 0;
    view.numElements = count;
    view.flags = counter ? Platform::BufferViewFlag::Counter : Platform::BufferViewFlag::Append;
    r = device->CreateUnorderedAccessView(m_buffer, &view, &m_unorderedAccessView);
    if (Platform::Failed(r) || !m_unorderedAccessView) {
        m_unorderedAccessView = nullptr;
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateAppendCounterBuffer: unable to create StructuredBuffer. hr="
                                  << Platform::ToHResult(r);
        return false;
    }
    if (Platform::Failed(device->CreateShaderResourceView(m_buffer, nullptr, &m_shaderResourceView)))
        m_shaderResourceView = nullptr;
    m_desc = m_buffer->GetDesc();
    m_count = count;
    m_stride = stride;
    m_append = !counter;
    m_counter = counter;
    return true;
}

bool StructuredBuffer::CreateStaging(uint32_t count, uint32_t stride)
{
    if (m_buffer || m_unorderedAccessView || m_shaderResourceView) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateStaging: already created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    Platform::BufferDesc desc;
    desc.byteWidth = count * stride;
    desc.usage = Platform::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Platform::CpuAccess::Read | Platform::CpuAccess::Write;
    desc.miscFlags = Platform::ResourceMisc::BufferStructured;
    desc.structureByteStride = stride;
    if (Platform::Failed(device->CreateBuffer(desc, nullptr, &m_buffer)) || !m_buffer) {
        m_buffer = nullptr;
        VM_ASSERT_FAILED("false") << "StructuredBuffer.CreateStaging: unable to create StructuredBuffer";
        return false;
    }
    m_desc = m_buffer->GetDesc();
    m_count = count;
    m_stride = stride;
    return true;
}

void* StructuredBuffer::Map(bool wait, bool read)
{
    const char* name = read ? "LockRead" : "Lock";
    if (!m_buffer) {
        VM_ASSERT_FAILED("m_buffer != 0") << "StructuredBuffer." << name << ": invalid StructuredBuffer";
        return nullptr;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("StructuredBuffer", name);
    if (!context)
        return nullptr;
    const Platform::MapType type = read ? Platform::MapType::Read : WriteMapType(m_desc.usage);
    Platform::MappedSubresource mapped;
    const Platform::Result r = context->Map(m_buffer, 0, type, wait ? 0 : Platform::MapFlag::DoNotWait, &mapped);
    if (Platform::Succeeded(r))
        return mapped.data;
    if (wait)
        VM_ASSERT_FAILED("false") << "StructuredBuffer." << name << ": unable to lock StructuredBuffer";
    return nullptr;
}

void* StructuredBuffer::Lock(bool wait) { return Map(wait, false); }

void* StructuredBuffer::LockRead(bool wait) { return Map(wait, true); }

void StructuredBuffer::Unlock()
{
    if (!m_buffer) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.Unlock: invalid StructuredBuffer";
        return;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("StructuredBuffer", "Unlock");
    if (!context)
        return;
    context->Unmap(m_buffer, 0);
}

void StructuredBuffer::UploadFrom(const void* data)
{
    if (!m_buffer) {
        VM_ASSERT_FAILED("false") << "StructuredBuffer.UploadFrom: invalid StructuredBuffer";
        return;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("StructuredBuffer", "UploadFrom");
    if (!context)
        return;
    context->UpdateSubresource(m_buffer, 0, nullptr, data, m_desc.byteWidth, m_desc.byteWidth);
}

void StructuredBuffer::ResetCounter()
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !context)
        return;
    const uint32_t zero = 0;
    context->CSSetUnorderedAccessViews(0, 1, &m_unorderedAccessView, &zero);
    Platform::UnorderedAccessView* none = nullptr;
    context->CSSetUnorderedAccessViews(0, 1, &none, &zero);
}

void StructuredBuffer::Clear(uint32_t value)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !context)
        return;
    const uint32_t values[4] = {value, value, value, value};
    context->ClearUnorderedAccessViewUint(m_unorderedAccessView, values);
}

void StructuredBuffer::CopyCounterTo(StructuredBuffer* target)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !target || !target->m_buffer || !context)
        return;
    if (!target->m_counterCopy) {
        target->m_counterCopy = new RawBuffer();
        target->m_counterCopy->Create(target->m_count * target->m_stride, true, false);
    }
    Platform::Buffer* copy = target->m_counterCopy->GetBuffer();
    if (!copy)
        return;
    context->CopyStructureCount(copy, 0, m_unorderedAccessView);
    // Only the counter word moves: the rest of the target keeps its elements.
    Platform::Box word;
    word.left = 0;
    word.right = 4;
    word.bottom = 1;
    word.back = 1;
    context->CopySubresourceRegion(target->m_buffer, 0, 0, 0, 0, copy, 0, &word);
}

void* StructuredBuffer::LockDebugBuffer()
{
    VM_WARNING << "StructuredBuffer: LockDebugBuffer";
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_debugCopy) {
        m_debugCopy = new StructuredBuffer();
        m_debugCopy->CreateStaging(m_count, m_stride);
    }
    if (context && m_buffer && m_debugCopy->m_buffer)
        context->CopyResource(m_debugCopy->m_buffer, m_buffer);
    return m_debugCopy->LockRead(true);
}

void StructuredBuffer::UnlockDebugBuffer()
{
    if (m_debugCopy)
        m_debugCopy->Unlock();
}

} // namespace Vellamorph::D3D11
