#pragma once
// The command side of the render device: the pipeline state shaders apply their passes to,
// the render-target stack with its binding checks, vertex input, viewport, scissor and draws.
// One exists per render device; GetInstance reaches it (shaders apply passes through it).
#include "Platform/GPU/PipelineContext.h"
#include "Vellamorph-Core/Core/Renderer/BaseImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RenderTargetStack.h"

namespace Vellamorph::D3D11 {

class DepthStencil;
class IndexBuffer;
class InputLayout;
class RenderDevice;
class RenderTarget;
class VertexBuffer;

class ImmediateDeviceContext : public Core::BaseImmediateDeviceContext {
public:
    explicit ImmediateDeviceContext(RenderDevice* device);
    ~ImmediateDeviceContext() override;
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
    // The renderer-neutral interface. Factories return the object with the caller's
    // reference whether or not its creation succeeded.
    Core::BaseVertexBuffer* CreateVertexBuffer(uint32_t size, uint32_t stride, const void* initialData,
                                               uint32_t flags) override;
    Core::BaseIndexBuffer* CreateIndexBuffer(uint32_t byteSize, bool dynamic, uint32_t indexFormat,
                                             const void* initialData, uint32_t flags) override;
    Core::BaseConstantBuffer* CreateConstantBuffer(uint32_t size) override;
    // elements: InputElementDesc records; the signature of the pass of the shader's current technique.
    Core::BaseVertexLayout* CreateVertexLayout(const void* elements, uint32_t count, Core::BaseShader* shader,
                                               uint32_t pass) override;
    Core::BaseShader* CreateShader(const char* unusedName, const void* compiledEffect, uint32_t length,
                                   uint32_t flags) override;
    // description: a Platform::Texture2DDesc; flags: the view format (0: the texture's).
    Core::BaseTexture* CreateTextureFromDesc(const void* description, const void* initialData,
                                             uint32_t flags) override;
    Core::BaseTexture* CreateDepthTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t flags) override;
    // flags: the sample count (0 counts as 1).
    Core::BaseRenderTarget* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format,
                                               uint32_t flags) override;
    Core::BaseRenderTarget* CreateRenderTargetFromTexture(Core::BaseTexture* texture) override;
    void ResolveTexture(Core::BaseTexture* destination, Core::BaseTexture* source) override;
    void ClearRenderTarget(Core::BaseRenderTarget* target, uint32_t packedColour) override;
    bool PushRenderTarget(Core::BaseRenderTarget* target, uint32_t count) override;
    bool PopRenderTarget() override { return m_stack.PopRenderTargets(); }
    void SetGeometry(Core::BaseVertexBuffer* vertices, uint32_t stride, uint32_t offset, Core::BaseIndexBuffer* indices,
                     Core::BaseVertexLayout* layout, uint32_t topology) override;
    void* LockBuffer(Core::BaseBuffer* buffer) override;
    void UnlockBuffer(Core::BaseBuffer* buffer) override;
    void* LockTexture(Core::BaseTexture* texture, uint32_t level, const void* region, uint32_t& rowPitch) override;
    void* LockTextureForRead(Core::BaseTexture* texture, uint32_t level, uint32_t& rowPitch) override;
    void UnlockTexture(Core::BaseTexture* texture, uint32_t level) override;
    void CopyResource(Core::BaseTexture* destination, Core::BaseTexture* source) override;
    void SetViewportSize(uint32_t width, uint32_t height) override;
    void SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override;
    // The first argument is the start vertex, the second the count.
    void Draw(uint32_t startVertex, uint32_t vertexCount) override;
    // Checks and binds (sizes and sample counts must match); false, with a warning, leaves
    // the earlier binding.
    bool SetRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth, bool readOnlyDepth);
    bool SetViewport(int32_t top, int32_t width, int32_t height);
    void SetRasterViewport(const Viewport& viewport);

    // The index buffer is bound with its own index format.
    void SetVertexInput(VertexBuffer* vertices, uint32_t stride, uint32_t offset, IndexBuffer* indices,
                        InputLayout* layout, uint32_t topology);

private:
    RenderDevice* m_device;  // not owned
    Platform::PipelineContext* m_pipeline = nullptr;  // owned
    RenderTargetStack m_stack;
    static ImmediateDeviceContext* s_instance;
};

} // namespace Vellamorph::D3D11
