#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/ConstantBuffer.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/IndexBuffer.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/VertexBuffer.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/FormatTable.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/IndexBufferBinding.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::D3D11 {

ImmediateDeviceContext* ImmediateDeviceContext::s_instance = nullptr;

ImmediateDeviceContext::ImmediateDeviceContext(RenderDevice* device) : m_device(device), m_stack(this)
{
    if (device && device->GetDevice())
        m_pipeline = new Platform::PipelineContext(device->GetDevice());
    s_instance = this;
}

ImmediateDeviceContext::~ImmediateDeviceContext()
{
    // Targets bound by the stack are released first, then the pipeline state.
    while (m_stack.GetCount())
        m_stack.PopRenderTargets();
    delete m_pipeline;
    if (s_instance == this)
        s_instance = nullptr;
}

bool ImmediateDeviceContext::PushRenderTarget(Core::BaseRenderTarget* target, uint32_t count)
{
    RenderTarget* targets[1] = {static_cast<RenderTarget*>(target)};
    return m_stack.PushRenderTargets(targets, count, nullptr, false);
}

Core::BaseVertexBuffer* ImmediateDeviceContext::CreateVertexBuffer(uint32_t size, uint32_t stride,
                                                                   const void* initialData, uint32_t flags)
{
    (void)stride;  // the stride is given again when the buffer is bound
    auto* b = new VertexBuffer();
    b->Create(size, (flags & 1) != 0, initialData, (flags & 2) != 0);
    return b;
}

Core::BaseIndexBuffer* ImmediateDeviceContext::CreateIndexBuffer(uint32_t byteSize, bool dynamic, uint32_t indexFormat,
                                                                 const void* initialData, uint32_t flags)
{
    auto* b = new IndexBuffer();
    b->Create(byteSize, dynamic, indexFormat, initialData, flags != 0);
    return b;
}

Core::BaseConstantBuffer* ImmediateDeviceContext::CreateConstantBuffer(uint32_t size)
{
    auto* b = new ConstantBuffer();
    b->Create(size);
    return b;
}

Core::BaseVertexLayout* ImmediateDeviceContext::CreateVertexLayout(const void* elements, uint32_t count,
                                                                   Core::BaseShader* shader, uint32_t pass)
{
    auto* layout = new InputLayout();
    auto* s = static_cast<Shader*>(shader);
    ShaderTechnique* technique = s ? s->GetSelectedTechnique() : nullptr;
    if (technique && pass < technique->GetDesc().passes) {
        const auto& record = technique->GetPass(pass);
        layout->Create(static_cast<const Platform::InputElementDesc*>(elements), count, record.inputSignature,
                       record.inputSignatureSize);
    }
    return layout;
}

Core::BaseShader* ImmediateDeviceContext::CreateShader(const char* unusedName, const void* compiledEffect,
                                                       uint32_t length, uint32_t flags)
{
    (void)unusedName;
    auto* s = new Shader();
    s->CreateCompiledShader(compiledEffect, length, flags);
    return s;
}

Core::BaseTexture* ImmediateDeviceContext::CreateTextureFromDesc(const void* description, const void* initialData,
                                                                 uint32_t flags)
{
    auto* t = new Texture();
    if (description) {
        const auto& desc = *static_cast<const Platform::Texture2DDesc*>(description);
        const Platform::FormatInfo* f = Platform::FormatTable::Find(desc.format);
        const uint32_t pitch = f ? uint32_t(Platform::FormatTable::RowBytes(*f, desc.width)) : 0;
        t->CreateFromDesc(desc, initialData, pitch, flags);
    }
    return t;
}

Core::BaseTexture* ImmediateDeviceContext::CreateDepthTexture(uint32_t width, uint32_t height, uint32_t format,
                                                              uint32_t flags)
{
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.sampleCount = flags ? flags : 1;
    desc.bindFlags = Platform::BindFlag::DepthStencil;
    auto* t = new Texture();
    t->CreateFromDesc(desc, nullptr, 0, 0);
    return t;
}

Core::BaseRenderTarget* ImmediateDeviceContext::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format,
                                                                   uint32_t flags)
{
    auto* t = new RenderTarget();
    t->Create(width, height, format, flags ? flags : 1);
    return t;
}

Core::BaseRenderTarget* ImmediateDeviceContext::CreateRenderTargetFromTexture(Core::BaseTexture* texture)
{
    auto* t = new RenderTarget();
    Platform::Texture* inner = texture ? static_cast<Texture*>(texture)->GetTexture() : nullptr;
    if (inner) {
        inner->AddRef();  // adopted by the target
        t->CreateFromTexture2D(inner);
    }
    return t;
}

void ImmediateDeviceContext::ResolveTexture(Core::BaseTexture* destination, Core::BaseTexture* source)
{
    Platform::ImmediateContext* context = m_device ? m_device->GetContext() : nullptr;
    auto* d = static_cast<Texture*>(destination);
    auto* s = static_cast<Texture*>(source);
    if (context && d && s && d->GetTexture() && s->GetTexture())
        context->ResolveSubresource(d->GetTexture(), 0, s->GetTexture(), 0, d->GetTexture()->GetFormat());
}

void ImmediateDeviceContext::ClearRenderTarget(Core::BaseRenderTarget* target, uint32_t packedColour)
{
    if (target)
        static_cast<RenderTarget*>(target)->Clear(packedColour);
}

void ImmediateDeviceContext::SetGeometry(Core::BaseVertexBuffer* vertices, uint32_t stride, uint32_t offset,
                                         Core::BaseIndexBuffer* indices, Core::BaseVertexLayout* layout,
                                         uint32_t topology)
{
    SetVertexInput(static_cast<VertexBuffer*>(vertices), stride, offset, static_cast<IndexBuffer*>(indices),
                   static_cast<InputLayout*>(layout), topology);
}

namespace {
Platform::Buffer* BufferOf(Core::BaseBuffer* buffer, bool* dynamic)
{
    switch (buffer->GetKind()) {
    case Core::BaseBuffer::kVertexBuffer: {
        auto* b = static_cast<VertexBuffer*>(static_cast<Core::BaseVertexBuffer*>(buffer));
        *dynamic = b->GetDesc().usage == Platform::Usage::Dynamic;
        return b->GetBuffer();
    }
    case Core::BaseBuffer::kIndexBuffer: {
        auto* b = static_cast<IndexBuffer*>(static_cast<Core::BaseIndexBuffer*>(buffer));
        *dynamic = b->GetDesc().usage == Platform::Usage::Dynamic;
        return b->GetBuffer();
    }
    case ConstantBuffer::kConstantBufferKind:
        *dynamic = true;
        return static_cast<ConstantBuffer*>(static_cast<Core::BaseConstantBuffer*>(buffer))->GetBuffer();
    default:
        return nullptr;
    }
}
} // namespace

void* ImmediateDeviceContext::LockBuffer(Core::BaseBuffer* buffer)
{
    Platform::ImmediateContext* context = m_device ? m_device->GetContext() : nullptr;
    bool dynamic = false;
    Platform::Buffer* b = buffer ? BufferOf(buffer, &dynamic) : nullptr;
    if (!context || !b)
        return nullptr;
    Platform::MappedSubresource mapped;
    const Platform::Result r =
        context->Map(b, 0, dynamic ? Platform::MapType::WriteDiscard : Platform::MapType::Write, 0, &mapped);
    if (Failed(r)) {
        VM_ASSERT_FAILED("false") << "ImmediateDeviceContext::LockBuffer: unable to lock buffer, hr: "
                                  << Platform::ToHResult(r) << " resource ptr: " << static_cast<const void*>(b)
                                  << " isDynamic: " << (dynamic ? 1 : 0) << " sizeof buffer: " << buffer->GetSizeInBytes();
        return nullptr;
    }
    return mapped.data;
}

void ImmediateDeviceContext::UnlockBuffer(Core::BaseBuffer* buffer)
{
    Platform::ImmediateContext* context = m_device ? m_device->GetContext() : nullptr;
    bool dynamic = false;
    Platform::Buffer* b = buffer ? BufferOf(buffer, &dynamic) : nullptr;
    if (context && b)
        context->Unmap(b, 0);
}

void* ImmediateDeviceContext::LockTexture(Core::BaseTexture* texture, uint32_t level, const void* region,
                                          uint32_t& rowPitch)
{
    MappedRegion mapped;
    if (!texture || !static_cast<Texture*>(texture)->Lock(level, &mapped, region, true)) {
        rowPitch = 0;
        return nullptr;
    }
    rowPitch = mapped.rowPitch;
    return mapped.data;
}

void* ImmediateDeviceContext::LockTextureForRead(Core::BaseTexture* texture, uint32_t level, uint32_t& rowPitch)
{
    MappedRegion mapped;
    if (!texture || !static_cast<Texture*>(texture)->LockRead(level, &mapped, true)) {
        rowPitch = 0;
        return nullptr;
    }
    rowPitch = mapped.rowPitch;
    return mapped.data;
}

void ImmediateDeviceContext::UnlockTexture(Core::BaseTexture* texture, uint32_t level)
{
    if (texture)
        static_cast<Texture*>(texture)->Unlock(level);
}

void ImmediateDeviceContext::CopyResource(Core::BaseTexture* destination, Core::BaseTexture* source)
{
    Platform::ImmediateContext* context = m_device ? m_device->GetContext() : nullptr;
    auto* d = static_cast<Texture*>(destination);
    auto* s = static_cast<Texture*>(source);
    if (context && d && s && d->GetTexture() && s->GetTexture())
        context->CopyResource(d->GetTexture(), s->GetTexture());
}

void ImmediateDeviceContext::SetViewportSize(uint32_t width, uint32_t height)
{
    if (m_device)
        m_device->SetViewport(0, 0, int32_t(width), int32_t(height));
    SetViewport(0, int32_t(width), int32_t(height));
}

bool ImmediateDeviceContext::SetRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth,
                                              bool readOnlyDepth)
{
    if (count > 8) {
        VM_WARNING << "Error: number of render targets exceeds max simultaneous render target count.";
        return false;
    }
    Platform::RenderTargetView* views[8] = {};
    RenderTarget* first = count && targets ? targets[0] : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        RenderTarget* t = targets ? targets[i] : nullptr;
        if (!t)
            continue;
        if (i >= 1 && first &&
            (t->GetWidth() != first->GetWidth() || t->GetHeight() != first->GetHeight() ||
             t->GetSampleCount() != first->GetSampleCount())) {
            VM_WARNING << "Error: render targets have mismatched sizes.";
            return false;
        }
        views[i] = t->GetView();
    }
    if (depth && first &&
        (depth->GetWidth() != first->GetWidth() || depth->GetHeight() != first->GetHeight() ||
         depth->GetSampleCount() != first->GetSampleCount())) {
        VM_WARNING << "Error: depth stencil has mismatched size with render targets.";
        return false;
    }
    Platform::DepthStencilView* dsv = depth ? (readOnlyDepth ? depth->GetReadOnlyView() : depth->GetView()) : nullptr;
    if (m_pipeline)
        m_pipeline->OMSetRenderTargets(count, views, dsv);
    return true;
}

bool ImmediateDeviceContext::SetViewport(int32_t top, int32_t width, int32_t height)
{
    Viewport v;
    v.topLeftY = float(top);
    v.width = float(width);
    v.height = float(height);
    SetRasterViewport(v);
    return true;
}

void ImmediateDeviceContext::SetRasterViewport(const Viewport& viewport)
{
    if (!m_pipeline)
        return;
    const Platform::Viewport v{viewport.topLeftX, viewport.topLeftY, viewport.width,
                               viewport.height,   viewport.minDepth, viewport.maxDepth};
    m_pipeline->RSSetViewports(1, &v);
}

void ImmediateDeviceContext::SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_pipeline)
        return;
    const Platform::Rect r{left, top, right, bottom};
    m_pipeline->RSSetScissorRects(1, &r);
}

void ImmediateDeviceContext::SetVertexInput(VertexBuffer* vertices, uint32_t stride, uint32_t offset,
                                            IndexBuffer* indices, InputLayout* layout, uint32_t topology)
{
    if (!m_pipeline)
        return;
    m_pipeline->IASetInputLayout(layout ? layout->m_layout : nullptr);
    Platform::Buffer* vb = vertices ? vertices->GetBuffer() : nullptr;
    m_pipeline->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    // Bound with its own index format, so 16-bit indices are read as 16-bit.
    if (indices)
        m_pipeline->IASetIndexBuffer(indices->GetBuffer(), indices->GetIndexFormat(), 0);
    m_pipeline->IASetPrimitiveTopology(topology);
}

void ImmediateDeviceContext::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    if (m_pipeline)
        m_pipeline->DrawIndexed(indexCount, startIndex, baseVertex);
}

void ImmediateDeviceContext::Draw(uint32_t startVertex, uint32_t vertexCount)
{
    if (m_pipeline)
        m_pipeline->Draw(vertexCount, startVertex);
}

} // namespace Vellamorph::D3D11
