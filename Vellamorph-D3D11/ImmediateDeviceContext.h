#pragma once
// The command side of the render device: the pipeline state shaders apply their passes to,
// the render-target stack with its binding checks, vertex input, viewport, scissor and draws.
// One exists per render device; GetInstance reaches it (shaders apply passes through it).
#include "Platform/GPU/PipelineContext.h"
#include "Vellamorph-D3D11/RenderTargetStack.h"

namespace Vellamorph::D3D11 {

class DepthStencil;
class IndexBuffer;
class InputLayout;
class RenderDevice;
class RenderTarget;
class VertexBuffer;

class ImmediateDeviceContext {
public:
    explicit ImmediateDeviceContext(RenderDevice* device);
    ~ImmediateDeviceContext();
    ImmediateDeviceContext(const ImmediateDeviceContext&) = delete;
    ImmediateDeviceContext& operator=(const ImmediateDeviceContext&) = delete;

    static ImmediateDeviceContext* GetInstance() { return s_instance; }
    Platform::PipelineContext* GetPipeline() const { return m_pipeline; }
    RenderTargetStack& GetRenderTargetStack() { return m_stack; }

    bool PushRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth, bool readOnlyDepth)
    {
        return m_stack.PushRenderTargets(targets, count, depth, readOnlyDepth);
    }
    bool PopRenderTargets() { return m_stack.PopRenderTargets(); }
    bool PushRenderTarget(RenderTarget* target, uint32_t count);
    bool PopRenderTarget() { return m_stack.PopRenderTargets(); }
    // Checks and binds (sizes and sample counts must match); false, with a warning, leaves
    // the earlier binding.
    bool SetRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth, bool readOnlyDepth);
    bool SetViewport(int32_t top, int32_t width, int32_t height);
    void SetRasterViewport(const Viewport& viewport);
    void SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The index buffer is bound with its own index format.
    void SetVertexInput(VertexBuffer* vertices, uint32_t stride, uint32_t offset, IndexBuffer* indices,
                        InputLayout* layout, uint32_t topology);
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    void Draw(uint32_t startVertex, uint32_t vertexCount);

private:
    RenderDevice* m_device;  // not owned
    Platform::PipelineContext* m_pipeline = nullptr;  // owned
    RenderTargetStack m_stack;
    static ImmediateDeviceContext* s_instance;
};

} // namespace Vellamorph::D3D11
