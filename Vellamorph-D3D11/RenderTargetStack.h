#pragma once
// The stack of render-target bindings: a GPU step pushes its targets, draws and pops, and the
// binding below comes back with its viewport and scissor rectangle. Each entry keeps a
// reference on its targets and depth target, so a target released by its owner while bound
// stays alive until its entry is popped.
#include "Vellamorph-D3D11/RenderDevice.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::D3D11 {

class DepthStencil;
class ImmediateDeviceContext;
class RenderTarget;

struct RenderTargetStackEntry {
    RenderTarget* targets[8] = {};
    DepthStencil* depth = nullptr;
    uint32_t count = 0;
    Viewport viewport;
    bool readOnlyDepth = false;
};

class RenderTargetStack {
public:
    explicit RenderTargetStack(ImmediateDeviceContext* context) : m_context(context) {}
    ~RenderTargetStack();
    RenderTargetStack(const RenderTargetStack&) = delete;
    RenderTargetStack& operator=(const RenderTargetStack&) = delete;

    bool PushRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth, bool readOnlyDepth);
    bool PopRenderTargets();
    bool BindTopRenderTargets();
    bool ClearTopRenderTargets(const float colour[4], float depth);
    RenderTarget* GetRenderTarget(uint32_t index) const;
    Viewport GetViewport() const;
    uint32_t GetCount() const { return uint32_t(m_entries.size()); }
    RenderTargetStackEntry* Top() { return m_entries.empty() ? nullptr : &m_entries.back(); }

private:
    static void Release(RenderTargetStackEntry& entry);
    ImmediateDeviceContext* m_context;  // not owned
    std::vector<RenderTargetStackEntry> m_entries;
};

} // namespace Vellamorph::D3D11
