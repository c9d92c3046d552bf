#pragma once
// The drawing half of the immediate context: the bound program, states, resources, vertex
// input and targets, and the draws and dispatches recorded from them. Pipelines are built
// when a draw first needs a combination (program, states, input layout, topology, target
// formats, storage-image formats) and kept by the program; binds that change nothing are
// filtered; dynamic rendering begins at the first draw after a target change and ends before
// any other command (copies, clears, dispatches, submission); every resource access goes
// through the context's tracking, so a draw or dispatch that follows a write gets its
// barrier. Viewports are flipped (negative height) so clip y = +1 is the top row, as in D3D.
// Main thread only; one per device.
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/InputLayout.h"
#include "Platform/GPU/SamplerState.h"
#include "Platform/GPU/ShaderProgram.h"
#include "Platform/GPU/StateObject.h"

#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class DepthStencilView;
class ImmediateContext;
class RenderTargetView;
class ShaderResourceView;
class UnorderedAccessView;
class View;

struct Viewport {
    float topLeftX = 0, topLeftY = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// D3D primitive topologies (patch lists are 33..64).
namespace Topology {
constexpr uint32_t PointList = 1;
constexpr uint32_t LineList = 2;
constexpr uint32_t LineStrip = 3;
constexpr uint32_t TriangleList = 4;
constexpr uint32_t TriangleStrip = 5;
} // namespace Topology

class PipelineContext {
public:
    static constexpr uint32_t kMaxRenderTargets = 8;
    static constexpr uint32_t kMaxVertexBuffers = InputLayout::kMaxSlots;
    static constexpr uint32_t kMaxGroups = 65535;

    explicit PipelineContext(Device* device);
    ~PipelineContext();
    PipelineContext(const PipelineContext&) = delete;
    PipelineContext& operator=(const PipelineContext&) = delete;

    // A program change drops the resource bindings of the previous program.
    void SetProgram(ShaderProgram* program);
    ShaderProgram* GetProgram() const { return m_program; }
    // Null states are D3D's defaults.
    void SetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask);
    void SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
    void SetRasterizerState(RasterizerState* state);

    // Resources by slot of the current program (ShaderProgram::FindSlot); null unbinds.
    void SetConstantBuffer(uint32_t slot, Buffer* buffer);
    void SetShaderResource(uint32_t slot, ShaderResourceView* view);
    // An initial count other than 0xFFFFFFFF sets an append/counter view's counter; the
    // counter buffer is bound to the slot "<name>@count" as well.
    void SetUnorderedAccess(uint32_t slot, UnorderedAccessView* view, uint32_t initialCount);
    void SetSampler(uint32_t slot, SamplerState* sampler);

    void IASetInputLayout(InputLayout* layout);
    void IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers, const uint32_t* strides,
                            const uint32_t* offsets);
    // format: DXGI R16_UINT (57) or R32_UINT (42).
    void IASetIndexBuffer(Buffer* buffer, uint32_t format, uint32_t offset);
    void IASetPrimitiveTopology(uint32_t topology);

    void OMSetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth);
    void RSSetViewports(uint32_t count, const Viewport* viewports);
    void RSSetScissorRects(uint32_t count, const Rect* rects);

    void Draw(uint32_t vertexCount, uint32_t startVertex);
    void DrawInstanced(uint32_t vertexCount, uint32_t instanceCount, uint32_t startVertex, uint32_t startInstance);
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    void DrawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex, int32_t baseVertex,
                              uint32_t startInstance);
    // Arguments as D3D lays them out (4 and 5 uint32 words).
    void DrawInstancedIndirect(Buffer* args, uint32_t offset);
    void DrawIndexedInstancedIndirect(Buffer* args, uint32_t offset);
    // More than 65535 groups in a dimension is refused with a log line, as D3D drops it.
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    void DispatchIndirect(Buffer* args, uint32_t offset);

    // Unbinds everything (references released).
    void ClearState();
    // Ends an open render pass (the immediate context calls it before its own commands).
    void EndRenderPass();

    // Counters for tests and benchmarks.
    struct Stats {
        uint64_t pipelinesCreated = 0;
        uint64_t pipelineBinds = 0;
        uint64_t descriptorPushes = 0;
        uint64_t renderPasses = 0;
        uint64_t draws = 0;
        uint64_t dispatches = 0;
    };
    const Stats& GetStats() const { return m_stats; }

private:
    struct Binding {
        Core::RefCounter* object = nullptr;  // owned reference (view, buffer or sampler)
        Buffer* buffer = nullptr;            // buffers and buffer views
        uint64_t offset = 0, size = 0;       // within the buffer (views)
        VkImageView imageView = VK_NULL_HANDLE;
        VkSampler sampler = VK_NULL_HANDLE;
        Resource* resource = nullptr;
        bool write = false;
        uint32_t storageFormat = 0;          // SPIR-V ImageFormat of a bound storage image
        VkBuffer pushedBuffer = VK_NULL_HANDLE;  // what the last push used
        VkDeviceSize pushedOffset = 0;
        const View* view = nullptr;              // typed buffer views: the format
        VkBufferView texelView = VK_NULL_HANDLE; // made for the buffer and offset below
        VkBuffer texelBuffer = VK_NULL_HANDLE;
        VkDeviceSize texelOffset = 0;
    };
    void DropTexelView(Binding& b);
    void SetBinding(uint32_t slot, Core::RefCounter* object, Buffer* buffer, uint64_t offset, uint64_t size,
                    VkImageView view, VkSampler sampler, Resource* resource, bool write);
    void ReleaseBindings();
    // Common preparation of a draw (true when it may be recorded).
    bool PrepareDraw(Buffer* indirect, bool indexed);
    bool PrepareDispatch(Buffer* indirect);
    void TrackBindings(VkPipelineStageFlags2 stages);
    bool BindingsHazard() const;
    static bool Hazard(const Resource* r, bool write);
    void BeginRenderPass();
    VkPipeline GraphicsPipeline();
    VkPipeline ComputePipeline();
    void PushDescriptors(VkPipelineBindPoint point);
    void CheckCommandBuffer();

    Device* m_device;  // not owned
    ImmediateContext* m_context;
    PFN_vkCmdPushDescriptorSetKHR m_pushDescriptorSet = nullptr;
    Stats m_stats;

    ShaderProgram* m_program = nullptr;  // owned reference
    BlendState* m_blend = nullptr;       // owned references
    DepthStencilState* m_depthStencil = nullptr;
    RasterizerState* m_rasterizer = nullptr;
    BlendState* m_defaultBlend = nullptr;
    DepthStencilState* m_defaultDepthStencil = nullptr;
    RasterizerState* m_defaultRasterizer = nullptr;
    SamplerState* m_defaultSampler = nullptr;
    float m_blendFactor[4] = {1, 1, 1, 1};
    uint32_t m_sampleMask = 0xFFFFFFFFu;
    uint32_t m_stencilRef = 0;
    std::vector<Binding> m_bindings;

    InputLayout* m_layout = nullptr;  // owned reference
    Buffer* m_vertexBuffers[kMaxVertexBuffers] = {};  // owned references
    uint32_t m_strides[kMaxVertexBuffers] = {};
    uint32_t m_vbOffsets[kMaxVertexBuffers] = {};
    Buffer* m_indexBuffer = nullptr;  // owned reference
    uint32_t m_indexFormat = 57;
    uint32_t m_indexOffset = 0;
    uint32_t m_topology = 0;

    RenderTargetView* m_rtvs[kMaxRenderTargets] = {};  // owned references
    uint32_t m_rtvCount = 0;
    DepthStencilView* m_dsv = nullptr;  // owned reference
    Viewport m_viewport;
    Rect m_scissor;

    // Recording state.
    VkCommandBuffer m_cb = VK_NULL_HANDLE;
    uint64_t m_cbSerial = 0;
    bool m_recording = false;  // inside a draw: the context must not end the pass
    bool m_rendering = false;
    VkExtent2D m_renderExtent{0, 0};
    VkPipeline m_boundGraphics = VK_NULL_HANDLE;
    VkPipeline m_boundCompute = VK_NULL_HANDLE;
    bool m_graphicsDirty = true;
    bool m_descriptorsDirty = true;
    VkPipelineBindPoint m_pushedPoint = VK_PIPELINE_BIND_POINT_MAX_ENUM;
    bool m_vertexDirty = true;
    bool m_indexDirty = true;
    bool m_viewportDirty = true;
    bool m_dynamicDirty = true;
};

} // namespace Vellamorph::Platform
