#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/IndexBuffer.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/VertexBuffer.h"

#include "Platform/GPU/DepthStencilView.h"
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

bool ImmediateDeviceContext::PushRenderTarget(RenderTarget* target, uint32_t count)
{
    RenderTarget* targets[1] = {target};
    return m_stack.PushRenderTargets(targets, count, nullptr, false);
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
