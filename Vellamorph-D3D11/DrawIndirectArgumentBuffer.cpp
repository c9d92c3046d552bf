#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/PipelineContext.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/GenerateDrawCall.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kFormatR32Uint = 42;
constexpr uint32_t kCountBufferBytes = 16;
constexpr uint32_t kRecordBytes = 16;

const uint32_t* DefaultRecord(IndirectArgumentKind kind)
{
    static const uint32_t kDraw[4] = {0, 1, 0, 0};
    static const uint32_t kDrawIndexed[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    static const uint32_t kDispatch[4] = {0, 1, 1, 0};
    switch (kind) {
    case IndirectArgumentKind::DrawIndexedInstanced:
        return kDrawIndexed;
    case IndirectArgumentKind::Dispatch:
        return kDispatch;
    default:
        return kDraw;
    }
}

Platform::BufferDesc ArgumentBufferDesc(uint32_t bytes)
{
    Platform::BufferDesc desc;
    desc.byteWidth = bytes;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::UnorderedAccess;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = Platform::ResourceMisc::DrawIndirectArgs;
    desc.structureByteStride = 4;
    return desc;
}

} // namespace

DrawIndirectArgumentBuffer::DrawIndirectArgumentBuffer() { AddDeviceListener(this); }

DrawIndirectArgumentBuffer::~DrawIndirectArgumentBuffer()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_argumentUAV);
    Core::SafeRelease(m_argumentStructuredBuffer);
    Core::SafeRelease(m_countBuffer);
    Core::SafeRelease(m_dummyDispatch);
    Core::SafeRelease(m_argumentBuffer);
}

uint32_t DrawIndirectArgumentBuffer::GetWordCount(IndirectArgumentKind kind)
{
    return kind == IndirectArgumentKind::DrawIndexedInstanced ? 8 : 4;
}

bool DrawIndirectArgumentBuffer::Create(IndirectArgumentKind kind, const uint32_t* initialRecord)
{
    if (m_argumentStructuredBuffer || m_argumentBuffer) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.Create: already created";
        return false;
    }
    m_countBuffer = new RawBuffer();
    m_countBuffer->Create(kCountBufferBytes, true, false);
    const uint32_t words = GetWordCount(kind);
    RenderDevice* renderDevice = RenderDevice::GetInstance();
    Platform::Device* device = GetGPUDevice();
    if (!renderDevice || renderDevice->GetFeatureLevel() < Platform::FeatureLevel::Level_11_0 || !device) {
        // No indirect calls below 11_0: only the GPU-writable twin, holding the default record.
        m_argumentStructuredBuffer = new StructuredBuffer();
        m_argumentStructuredBuffer->Create(words, 4, false, true, DefaultRecord(kind));
        m_kind = kind;
        return true;
    }
    const Platform::BufferDesc desc = ArgumentBufferDesc(words * 4);
    Platform::SubresourceData initial{initialRecord ? initialRecord : DefaultRecord(kind), 0, 0};
    if (Platform::Failed(device->CreateBuffer(desc, &initial, &m_argumentBuffer)) || !m_argumentBuffer) {
        m_argumentBuffer = nullptr;
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.Create: unable to create DrawIndirectArgumentBuffer";
        return false;
    }
    m_desc = m_argumentBuffer->GetDesc();
    Platform::UnorderedAccessViewDesc view;
    view.format = kFormatR32Uint;
    view.dimension = Platform::ViewDimension::Buffer;
    view.firstElement = 0;
    view.numElements = words;
    view.flags = 0;
    if (Platform::Failed(device->CreateUnorderedAccessView(m_argumentBuffer, &view, &m_argumentUAV)) ||
        !m_argumentUAV) {
        m_argumentUAV = nullptr;
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.Create: unable to create DrawIndirectArgumentBuffer UAV";
        return false;
    }
    m_argumentStructuredBuffer = new StructuredBuffer();
    m_argumentStructuredBuffer->Create(words, 4, false, true, nullptr);
    m_kind = kind;
    return true;
}

bool DrawIndirectArgumentBuffer::CreateDispatchMulti(IndirectArgumentKind kind)
{
    if (m_argumentStructuredBuffer || m_argumentBuffer) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.CreateDispatchMulti: already created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    const Platform::BufferDesc desc = ArgumentBufferDesc(kMultiRecords * kRecordBytes);
    if (!device || Platform::Failed(device->CreateBuffer(desc, nullptr, &m_argumentBuffer)) || !m_argumentBuffer) {
        m_argumentBuffer = nullptr;
        VM_ASSERT_FAILED("false")
            << "DrawIndirectArgumentBuffer.CreateDispatchMulti: unable to create DrawIndirectArgumentBuffer";
        return false;
    }
    m_desc = m_argumentBuffer->GetDesc();
    Platform::UnorderedAccessViewDesc view;
    view.format = kFormatR32Uint;
    view.dimension = Platform::ViewDimension::Buffer;
    view.firstElement = 0;
    view.numElements = kMultiRecords * kRecordBytes / 4;
    view.flags = 0;
    if (Platform::Failed(device->CreateUnorderedAccessView(m_argumentBuffer, &view, &m_argumentUAV)) ||
        !m_argumentUAV) {
        m_argumentUAV = nullptr;
        VM_ASSERT_FAILED("false") << "StructuredBuffer.Create: unable to create DrawIndirectArgumentBuffer UAV";
        return false;
    }
    m_kind = kind;
    return true;
}

bool DrawIndirectArgumentBuffer::UpdateCountBuffer(StructuredBuffer* counterSource)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_argumentStructuredBuffer || !m_argumentBuffer || !context) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.UpdateCountBuffer: not created";
        return false;
    }
    if (counterSource && counterSource->GetUAV())
        context->CopyStructureCount(m_argumentBuffer, 0, counterSource->GetUAV());
    else if (!counterSource)
        context->CopyResource(m_argumentBuffer, m_argumentStructuredBuffer->GetBuffer());
    return true;
}

static Platform::PipelineContext* Pipeline()
{
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    return context ? context->GetPipeline() : nullptr;
}

bool DrawIndirectArgumentBuffer::DrawInstances()
{
    if (m_kind != IndirectArgumentKind::DrawInstanced) {
        VM_WARNING << "Warning: using DrawInstances() with DrawIndirectArgumentBuffer not initialised for "
                      "DrawInstanced.";
        return false;
    }
    if (!m_argumentBuffer) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.DrawInstances: not created";
        return false;
    }
    Platform::PipelineContext* pipeline = Pipeline();
    if (!pipeline) {
        VM_WARNING << "DrawIndirectArgumentBuffer::DrawInstances failed: the D3D11 DeviceContext is not available yet.";
        return false;
    }
    pipeline->DrawInstancedIndirect(m_argumentBuffer, argumentOffset);
    DummyDispatch();
    return true;
}

bool DrawIndirectArgumentBuffer::DrawIndexedInstances()
{
    if (m_kind != IndirectArgumentKind::DrawIndexedInstanced) {
        VM_WARNING << "Warning: using DrawIndexedInstances() with DrawIndirectArgumentBuffer not initialised for "
                      "DrawIndexedInstanced.";
        return false;
    }
    if (!m_argumentBuffer) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.DrawIndexedInstances: not created";
        return false;
    }
    Platform::PipelineContext* pipeline = Pipeline();
    if (!pipeline) {
        VM_WARNING << "DrawIndirectArgumentBuffer::DrawIndexedInstances failed: the D3D11 DeviceContext is not "
                      "available yet.";
        return false;
    }
    pipeline->DrawIndexedInstancedIndirect(m_argumentBuffer, argumentOffset);
    DummyDispatch();
    return true;
}

bool DrawIndirectArgumentBuffer::Dispatch()
{
    if (m_kind != IndirectArgumentKind::Dispatch) {
        VM_WARNING << "Warning: using Dispatch() with DrawIndirectArgumentBuffer not initialised for Dispatch.";
        return false;
    }
    if (!m_argumentBuffer) {
        VM_ASSERT_FAILED("false") << "DrawIndirectArgumentBuffer.Dispatch: not created";
        return false;
    }
    Platform::PipelineContext* pipeline = Pipeline();
    if (!pipeline) {
        VM_WARNING << "DrawIndirectArgumentBuffer::Dispatch failed: the D3D11 DeviceContext is not available yet.";
        return false;
    }
    pipeline->DispatchIndirect(m_argumentBuffer, argumentOffset);
    return true;
}

void DrawIndirectArgumentBuffer::DummyDispatch()
{
    if (!m_dummyDispatch)
        m_dummyDispatch = new GenerateDrawCall();
    if (!m_dummyDispatch->GetShader())
        return;
    RenderDevice* device = RenderDevice::GetInstance();
    RenderTargetCache* cache = device ? device->GetRenderTargetCache() : nullptr;
    StructuredBuffer* scratch = cache ? cache->LockStructuredBuffer(__FILE__, __LINE__, "DummyDispatch", 4, 4, false,
                                                                    false)
                                      : nullptr;
    if (!scratch)
        return;
    Platform::ImmediateContext* context = GetGPUContext();
    if (scratch->GetUAV() && context) {
        const uint32_t zero[4] = {0, 0, 0, 0};
        context->ClearUnorderedAccessViewUint(scratch->GetUAV(), zero);
    }
    m_dummyDispatch->DummyDispatch(scratch);
    cache->UnlockCacheEntry(cache->m_structuredBuffers, scratch);
}

} // namespace Vellamorph::D3D11
