#include "Vellamorph-D3D11/RenderTargetStack.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RenderTarget.h"

#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

RenderTargetStack::~RenderTargetStack()
{
    for (auto& e : m_entries)
        Release(e);
}

void RenderTargetStack::Release(RenderTargetStackEntry& entry)
{
    for (auto*& t : entry.targets)
        Core::SafeRelease(t);
    Core::SafeRelease(entry.depth);
}

bool RenderTargetStack::PushRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth,
                                          bool readOnlyDepth)
{
    RenderTargetStackEntry entry;
    entry.count = std::min(count, 8u);
    for (uint32_t i = 0; i < entry.count; ++i) {
        entry.targets[i] = targets ? targets[i] : nullptr;
        if (entry.targets[i])
            entry.targets[i]->AddRef();  // the entry keeps its targets alive
    }
    entry.depth = depth;
    if (depth)
        depth->AddRef();
    entry.readOnlyDepth = readOnlyDepth;
    for (uint32_t i = 0; i < entry.count; ++i)
        if (entry.targets[i]) {
            entry.viewport.width = float(entry.targets[i]->GetWidth());
            entry.viewport.height = float(entry.targets[i]->GetHeight());
            break;
        }
    if (entry.viewport.width == 0 && depth) {
        entry.viewport.width = float(depth->GetWidth());
        entry.viewport.height = float(depth->GetHeight());
    }
    m_entries.push_back(entry);
    BindTopRenderTargets();
    return true;
}

bool RenderTargetStack::PopRenderTargets()
{
    if (m_entries.empty()) {
        VM_WARNING << "Error: render target stack underflow.";
        return false;
    }
    Release(m_entries.back());
    m_entries.pop_back();
    BindTopRenderTargets();
    return true;
}

bool RenderTargetStack::BindTopRenderTargets()
{
    if (m_entries.empty()) {
        m_context->SetRenderTargets(nullptr, 0, nullptr, false);
        return true;
    }
    const RenderTargetStackEntry& top = m_entries.back();
    m_context->SetRenderTargets(top.targets, top.count, top.depth, top.readOnlyDepth);
    m_context->SetRasterViewport(top.viewport);
    m_context->SetScissorRect(0, 0, int32_t(top.viewport.width), int32_t(top.viewport.height));
    return true;
}

bool RenderTargetStack::ClearTopRenderTargets(const float colour[4], float depth)
{
    if (m_entries.empty()) {
        VM_WARNING << "Error: render target stack underflow.";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context)
        return false;
    const RenderTargetStackEntry& top = m_entries.back();
    for (uint32_t i = 0; i < top.count; ++i)
        if (top.targets[i] && top.targets[i]->GetView())
            context->ClearRenderTargetView(top.targets[i]->GetView(), colour);
    if (top.depth && top.depth->GetView())
        context->ClearDepthStencilView(top.depth->GetView(), Platform::ClearFlag::Depth | Platform::ClearFlag::Stencil,
                                       depth, 0);
    return true;
}

RenderTarget* RenderTargetStack::GetRenderTarget(uint32_t index) const
{
    if (m_entries.empty()) {
        VM_WARNING << "Error: render target stack underflow.";
        return nullptr;
    }
    const RenderTargetStackEntry& top = m_entries.back();
    return index < top.count ? top.targets[index] : nullptr;
}

Viewport RenderTargetStack::GetViewport() const
{
    if (m_entries.empty()) {
        VM_WARNING << "Error: render target stack underflow.";
        Viewport zero;
        zero.maxDepth = 0;
        return zero;
    }
    return m_entries.back().viewport;
}

} // namespace Vellamorph::D3D11
