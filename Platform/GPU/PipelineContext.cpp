#include "Platform/GPU/PipelineContext.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/IndexBufferBinding.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Platform/GPU/View.h"
#include "Platform/GPU/VulkanStruct.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellamorph::Platform {

namespace {

constexpr VkPipelineStageFlags2 kGraphicsShaders = VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT |
                                                   VK_PIPELINE_STAGE_2_TESSELLATION_CONTROL_SHADER_BIT |
                                                   VK_PIPELINE_STAGE_2_TESSELLATION_EVALUATION_SHADER_BIT |
                                                   VK_PIPELINE_STAGE_2_GEOMETRY_SHADER_BIT |
                                                   VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT;

// SPIR-V ImageFormat of a DXGI format a storage image may have (0: none).
uint32_t SpirvImageFormat(uint32_t dxgi)
{
    switch (dxgi) {
    case 2: return 1;    // R32G32B32A32_FLOAT -> Rgba32f
    case 3: return 30;   // _UINT -> Rgba32ui
    case 4: return 21;   // _SINT -> Rgba32i
    case 10: return 2;   // R16G16B16A16_FLOAT -> Rgba16f
    case 11: return 10;  // _UNORM -> Rgba16
    case 12: return 31;  // _UINT
    case 13: return 16;  // _SNORM
    case 14: return 22;  // _SINT
    case 16: return 6;   // R32G32_FLOAT -> Rg32f
    case 17: return 35;  // R32G32_UINT
    case 18: return 25;  // R32G32_SINT
    case 24: return 11;  // R10G10B10A2_UNORM
    case 25: return 34;  // R10G10B10A2_UINT
    case 26: return 8;   // R11G11B10_FLOAT
    case 28: return 4;   // R8G8B8A8_UNORM -> Rgba8
    case 30: return 32;  // R8G8B8A8_UINT
    case 31: return 5;   // R8G8B8A8_SNORM
    case 32: return 23;  // R8G8B8A8_SINT
    case 34: return 7;   // R16G16_FLOAT
    case 35: return 12;  // R16G16_UNORM
    case 36: return 36;  // R16G16_UINT
    case 37: return 17;  // R16G16_SNORM
    case 38: return 26;  // R16G16_SINT
    case 41: return 3;   // R32_FLOAT -> R32f
    case 42: return 33;  // R32_UINT
    case 43: return 24;  // R32_SINT
    case 49: return 13;  // R8G8_UNORM
    case 50: return 37;  // R8G8_UINT
    case 51: return 18;  // R8G8_SNORM
    case 52: return 27;  // R8G8_SINT
    case 54: return 9;   // R16_FLOAT
    case 56: return 14;  // R16_UNORM
    case 57: return 38;  // R16_UINT
    case 58: return 19;  // R16_SNORM
    case 59: return 28;  // R16_SINT
    case 61: return 15;  // R8_UNORM
    case 62: return 39;  // R8_UINT
    case 63: return 20;  // R8_SNORM
    case 64: return 29;  // R8_SINT
    default: return 0;
    }
}

VkPrimitiveTopology ToVkTopology(uint32_t t)
{
    switch (t) {
    case 1: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case 2: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case 3: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case 5: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    case 10: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST_WITH_ADJACENCY;
    case 11: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP_WITH_ADJACENCY;
    case 12: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST_WITH_ADJACENCY;
    case 13: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP_WITH_ADJACENCY;
    default: return t >= 33 && t <= 64 ? VK_PRIMITIVE_TOPOLOGY_PATCH_LIST : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

VkBlendFactor ToVkBlend(uint32_t b)
{
    switch (b) {
    case 1: return VK_BLEND_FACTOR_ZERO;
    case 2: return VK_BLEND_FACTOR_ONE;
    case 3: return VK_BLEND_FACTOR_SRC_COLOR;
    case 4: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case 5: return VK_BLEND_FACTOR_SRC_ALPHA;
    case 6: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case 7: return VK_BLEND_FACTOR_DST_ALPHA;
    case 8: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case 9: return VK_BLEND_FACTOR_DST_COLOR;
    case 10: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case 11: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    case 14: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case 15: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case 16: return VK_BLEND_FACTOR_SRC1_COLOR;
    case 17: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
    case 18: return VK_BLEND_FACTOR_SRC1_ALPHA;
    case 19: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    default: return VK_BLEND_FACTOR_ONE;
    }
}

VkBlendOp ToVkBlendOp(uint32_t op)
{
    return op >= 1 && op <= 5 ? VkBlendOp(op - 1) : VK_BLEND_OP_ADD;
}

VkStencilOp ToVkStencilOp(uint32_t op)
{
    return op >= 1 && op <= 8 ? VkStencilOp(op - 1) : VK_STENCIL_OP_KEEP;
}

VkStencilOpState ToVkStencil(const StencilOpDesc& s, const DepthStencilStateDesc& d)
{
    VkStencilOpState o{};
    o.failOp = ToVkStencilOp(s.stencilFailOp);
    o.passOp = ToVkStencilOp(s.stencilPassOp);
    o.depthFailOp = ToVkStencilOp(s.stencilDepthFailOp);
    o.compareOp = ToVkCompareOp(s.stencilFunc);
    o.compareMask = d.stencilReadMask;
    o.writeMask = d.stencilWriteMask;
    return o;
}

template <class T>
void Assign(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->AddRef();
    Core::SafeRelease(slot);
    slot = value;
}

template <class T>
void AppendKey(std::string& key, const T& v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    key.append(b, sizeof(T));
}

} // namespace

PipelineContext::PipelineContext(Device* device) : m_device(device), m_context(device->GetImmediateContext())
{
    m_pushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(
        vkGetDeviceProcAddr(device->GetVkDevice(), "vkCmdPushDescriptorSetKHR"));
    BlendState::Create(device, BlendStateDesc(), &m_defaultBlend);
    DepthStencilState::Create(device, DepthStencilStateDesc(), &m_defaultDepthStencil);
    RasterizerState::Create(device, RasterizerStateDesc(), &m_defaultRasterizer);
    SamplerState::Create(device, SamplerStateDesc(), &m_defaultSampler);
    m_context->SetRenderPassEnder([this] {
        if (m_rendering && !m_recording)
            EndRenderPass();
    });
}

PipelineContext::~PipelineContext()
{
    EndRenderPass();
    m_context->SetRenderPassEnder(nullptr);
    ClearState();
    Core::SafeRelease(m_defaultBlend);
    Core::SafeRelease(m_defaultDepthStencil);
    Core::SafeRelease(m_defaultRasterizer);
    Core::SafeRelease(m_defaultSampler);
}

void PipelineContext::ClearState()
{
    EndRenderPass();
    ReleaseBindings();
    Core::SafeRelease(m_program);
    Core::SafeRelease(m_blend);
    Core::SafeRelease(m_depthStencil);
    Core::SafeRelease(m_rasterizer);
    Core::SafeRelease(m_layout);
    for (auto& vb : m_vertexBuffers)
        Core::SafeRelease(vb);
    if (m_indexBuffer)
        Platform::IASetIndexBuffer(m_context, nullptr, 0, 0);
    Core::SafeRelease(m_indexBuffer);
    for (auto& rtv : m_rtvs)
        Core::SafeRelease(rtv);
    m_rtvCount = 0;
    Core::SafeRelease(m_dsv);
    m_viewport = {};
    m_scissor = {};
    m_topology = 0;
    m_blendFactor[0] = m_blendFactor[1] = m_blendFactor[2] = m_blendFactor[3] = 1;
    m_sampleMask = 0xFFFFFFFFu;
    m_stencilRef = 0;
    m_graphicsDirty = m_descriptorsDirty = m_vertexDirty = m_indexDirty = m_viewportDirty = m_dynamicDirty = true;
}

// ---- state ------------------------------------------------------------------------------

void PipelineContext::SetProgram(ShaderProgram* program)
{
    if (program == m_program)
        return;
    ReleaseBindings();
    Assign(m_program, program);
    m_bindings.assign(program ? program->GetSlots().size() : 0, Binding());
    m_graphicsDirty = m_descriptorsDirty = true;
}

void PipelineContext::SetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask)
{
    if (state != m_blend || sampleMask != m_sampleMask) {
        Assign(m_blend, state);
        m_sampleMask = sampleMask;
        m_graphicsDirty = true;
    }
    const float ones[4] = {1, 1, 1, 1};
    if (!factor)
        factor = ones;
    if (std::memcmp(factor, m_blendFactor, sizeof(m_blendFactor)) != 0) {
        std::memcpy(m_blendFactor, factor, sizeof(m_blendFactor));
        m_dynamicDirty = true;
    }
}

void PipelineContext::SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef)
{
    if (state != m_depthStencil) {
        Assign(m_depthStencil, state);
        m_graphicsDirty = true;
    }
    if (stencilRef != m_stencilRef) {
        m_stencilRef = stencilRef;
        m_dynamicDirty = true;
    }
}

void PipelineContext::SetRasterizerState(RasterizerState* state)
{
    if (state == m_rasterizer)
        return;
    Assign(m_rasterizer, state);
    m_graphicsDirty = true;
    m_viewportDirty = true;  // the scissor follows ScissorEnable
}

void PipelineContext::SetBinding(uint32_t slot, Core::RefCounter* object, Buffer* buffer, uint64_t offset,
                                 uint64_t size, VkImageView view, VkSampler sampler, Resource* resource, bool write)
{
    if (slot >= m_bindings.size())
        return;
    Binding& b = m_bindings[slot];
    if (b.object == object && b.write == write)
        return;
    if (object)
        object->AddRef();
    DropTexelView(b);
    Core::SafeRelease(b.object);
    b = Binding();
    b.object = object;
    b.buffer = buffer;
    b.offset = offset;
    b.size = size;
    b.imageView = view;
    b.sampler = sampler;
    b.resource = resource;
    b.write = write;
    m_descriptorsDirty = true;
}

void PipelineContext::DropTexelView(Binding& b)
{
    if (!b.texelView)
        return;
    VkDevice vk = m_device->GetVkDevice();
    VkBufferView view = b.texelView;
    m_device->DeferDestroy(m_context->GetRecordingSerial(), [vk, view] { vkDestroyBufferView(vk, view, nullptr); });
    b.texelView = VK_NULL_HANDLE;
    b.texelBuffer = VK_NULL_HANDLE;
}

void PipelineContext::ReleaseBindings()
{
    for (Binding& b : m_bindings) {
        DropTexelView(b);
        Core::SafeRelease(b.object);
    }
    m_bindings.clear();
}

void PipelineContext::SetConstantBuffer(uint32_t slot, Buffer* buffer)
{
    SetBinding(slot, buffer, buffer, 0, buffer ? buffer->GetDesc().byteWidth : 0, VK_NULL_HANDLE, VK_NULL_HANDLE,
               buffer, false);
}

void PipelineContext::SetShaderResource(uint32_t slot, ShaderResourceView* view)
{
    if (!view) {
        SetBinding(slot, nullptr, nullptr, 0, 0, VK_NULL_HANDLE, VK_NULL_HANDLE, nullptr, false);
        return;
    }
    Buffer* buffer = view->GetBuffer();
    SetBinding(slot, view, buffer, view->GetByteOffset(), view->GetByteSize(), view->GetImageView(), VK_NULL_HANDLE,
               view->GetResource(), false);
    if (slot < m_bindings.size())
        m_bindings[slot].view = view;
}

void PipelineContext::SetUnorderedAccess(uint32_t slot, UnorderedAccessView* view, uint32_t initialCount)
{
    if (slot >= m_bindings.size())
        return;
    if (!view) {
        SetBinding(slot, nullptr, nullptr, 0, 0, VK_NULL_HANDLE, VK_NULL_HANDLE, nullptr, true);
    } else {
        SetBinding(slot, view, view->GetBuffer(), view->GetByteOffset(), view->GetByteSize(), view->GetImageView(),
                   VK_NULL_HANDLE, view->GetResource(), true);
        m_bindings[slot].view = view;
        const FormatInfo* f = view->GetFormatInfo();
        const uint32_t format = f ? SpirvImageFormat(f->dxgi) : 0;
        if (m_bindings[slot].storageFormat != format) {
            m_bindings[slot].storageFormat = format;
            m_graphicsDirty = true;
            m_boundCompute = VK_NULL_HANDLE;
        }
    }
    const uint32_t counterSlot = m_program->FindSlot(m_program->GetSlots()[slot].name + "@count");
    Buffer* counter = view ? view->GetCounterBuffer() : nullptr;
    if (counterSlot != kNone)
        SetBinding(counterSlot, counter, counter, 0, counter ? 4 : 0, VK_NULL_HANDLE, VK_NULL_HANDLE, counter, true);
    if (counter && initialCount != 0xFFFFFFFFu && !m_device->IsRemoved()) {
        m_context->Track(counter, VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
        vkCmdFillBuffer(m_context->GetCommandBuffer(), counter->GetVkBuffer(), counter->GetOffset(), 4, initialCount);
    }
}

void PipelineContext::SetSampler(uint32_t slot, SamplerState* sampler)
{
    SetBinding(slot, sampler, nullptr, 0, 0, VK_NULL_HANDLE, sampler ? sampler->GetVkSampler() : VK_NULL_HANDLE,
               nullptr, false);
}

void PipelineContext::IASetInputLayout(InputLayout* layout)
{
    if (layout == m_layout)
        return;
    Assign(m_layout, layout);
    m_graphicsDirty = m_vertexDirty = true;
}

void PipelineContext::IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers,
                                         const uint32_t* strides, const uint32_t* offsets)
{
    for (uint32_t i = 0; i < count && startSlot + i < kMaxVertexBuffers; ++i) {
        const uint32_t s = startSlot + i;
        Buffer* b = buffers ? buffers[i] : nullptr;
        const uint32_t stride = strides ? strides[i] : 0, offset = offsets ? offsets[i] : 0;
        if (b == m_vertexBuffers[s] && stride == m_strides[s] && offset == m_vbOffsets[s])
            continue;
        Assign(m_vertexBuffers[s], b);
        m_strides[s] = stride;
        m_vbOffsets[s] = offset;
        m_vertexDirty = true;
    }
}

void PipelineContext::IASetIndexBuffer(Buffer* buffer, uint32_t format, uint32_t offset)
{
    if (buffer == m_indexBuffer && format == m_indexFormat && offset == m_indexOffset)
        return;
    Platform::IASetIndexBuffer(m_context, buffer, format, offset);  // one binding for both paths
    Assign(m_indexBuffer, buffer);
    m_indexFormat = format;
    m_indexOffset = offset;
    m_indexDirty = true;
}

void PipelineContext::IASetPrimitiveTopology(uint32_t topology)
{
    if (topology == m_topology)
        return;
    m_topology = topology;
    m_graphicsDirty = true;
}

void PipelineContext::OMSetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth)
{
    count = std::min(count, kMaxRenderTargets);
    bool same = count == m_rtvCount && depth == m_dsv;
    for (uint32_t i = 0; same && i < count; ++i)
        same = (views ? views[i] : nullptr) == m_rtvs[i];
    if (same)
        return;
    EndRenderPass();
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        Assign(m_rtvs[i], i < count && views ? views[i] : nullptr);
    m_rtvCount = count;
    Assign(m_dsv, depth);
    m_graphicsDirty = true;
}

void PipelineContext::RSSetViewports(uint32_t count, const Viewport* viewports)
{
    const Viewport v = count && viewports ? viewports[0] : Viewport();
    if (std::memcmp(&v, &m_viewport, sizeof(v)) == 0)
        return;
    m_viewport = v;
    m_viewportDirty = true;
}

void PipelineContext::RSSetScissorRects(uint32_t count, const Rect* rects)
{
    const Rect r = count && rects ? rects[0] : Rect();
    if (std::memcmp(&r, &m_scissor, sizeof(r)) == 0)
        return;
    m_scissor = r;
    m_viewportDirty = true;
}

// ---- recording --------------------------------------------------------------------------

void PipelineContext::CheckCommandBuffer()
{
    VkCommandBuffer cb = m_context->GetCommandBuffer();
    // A reused Vulkan command buffer may have the same handle: the submission serial tells.
    const uint64_t serial = m_context->GetRecordingSerial();
    if (cb != m_cb || serial != m_cbSerial) {
        m_cbSerial = serial;
        // A new command buffer starts without any bound state.
        m_cb = cb;
        m_rendering = false;
        m_boundGraphics = m_boundCompute = VK_NULL_HANDLE;
        m_descriptorsDirty = m_vertexDirty = m_indexDirty = m_viewportDirty = m_dynamicDirty = true;
        m_pushedPoint = VK_PIPELINE_BIND_POINT_MAX_ENUM;
    }
}

void PipelineContext::EndRenderPass()
{
    if (!m_rendering)
        return;
    vkCmdEndRendering(m_cb);
    m_rendering = false;
}

bool PipelineContext::Hazard(const Resource* r, bool write)
{
    return r && (r->access.writeStages != 0 || (write && r->access.readStages != 0));
}

bool PipelineContext::BindingsHazard() const
{
    for (const Binding& b : m_bindings)
        if (Hazard(b.resource, b.write))
            return true;
    return false;
}

void PipelineContext::TrackBindings(VkPipelineStageFlags2 stages)
{
    const auto& slots = m_program->GetSlots();
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        if (!b.resource)
            continue;
        VkAccessFlags2 access = VK_ACCESS_2_SHADER_READ_BIT;
        if (slots[i].type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER)
            access = VK_ACCESS_2_UNIFORM_READ_BIT;
        if (b.write)
            access |= VK_ACCESS_2_SHADER_WRITE_BIT;
        m_context->Track(b.resource, stages, access, b.write);
    }
}

void PipelineContext::PushDescriptors(VkPipelineBindPoint point)
{
    if (!m_descriptorsDirty && m_pushedPoint == point) {
        // Renamed buffers (discarding maps) need a new push.
        bool moved = false;
        for (const Binding& b : m_bindings)
            if (b.buffer && (b.buffer->GetVkBuffer() != b.pushedBuffer || b.buffer->GetOffset() != b.pushedOffset)) {
                moved = true;
                break;
            }
        if (!moved)
            return;
    }
    const auto& slots = m_program->GetSlots();
    const size_t n = slots.size();
    VkWriteDescriptorSet writes[32];
    VkDescriptorBufferInfo buffers[32];
    VkDescriptorImageInfo images[32];
    VkBufferView texelViews[32];
    for (size_t i = 0; i < n; ++i) {
        Binding& b = m_bindings[i];
        auto& w = writes[i];
        w = VkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        w.dstBinding = slots[i].binding;
        w.descriptorCount = 1;
        w.descriptorType = slots[i].type;
        switch (slots[i].type) {
        case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
        case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
            if (b.buffer) {
                b.pushedBuffer = b.buffer->GetVkBuffer();
                b.pushedOffset = b.buffer->GetOffset();
                buffers[i] = {b.pushedBuffer, b.pushedOffset + b.offset, b.size ? b.size : VK_WHOLE_SIZE};
            } else {
                buffers[i] = {VK_NULL_HANDLE, 0, VK_WHOLE_SIZE};
            }
            w.pBufferInfo = &buffers[i];
            break;
        case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER:
        case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER:
            // A Vulkan buffer view for the typed view, remade when a discarding map moved the buffer.
            if (b.buffer && b.view && b.view->GetFormatInfo()) {
                b.pushedBuffer = b.buffer->GetVkBuffer();
                b.pushedOffset = b.buffer->GetOffset();
                const VkDeviceSize offset = b.pushedOffset + b.offset;
                if (!b.texelView || b.texelBuffer != b.pushedBuffer || b.texelOffset != offset) {
                    DropTexelView(b);
                    auto info = VkStruct<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
                    info.buffer = b.pushedBuffer;
                    info.format = b.view->GetFormatInfo()->vk;
                    info.offset = offset;
                    info.range = b.size ? b.size : VK_WHOLE_SIZE;
                    if (vkCreateBufferView(m_device->GetVkDevice(), &info, nullptr, &b.texelView) == VK_SUCCESS) {
                        b.texelBuffer = b.pushedBuffer;
                        b.texelOffset = offset;
                    } else {
                        b.texelView = VK_NULL_HANDLE;
                    }
                }
            }
            texelViews[i] = b.texelView;  // unbound: reads give zero
            w.pTexelBufferView = &texelViews[i];
            break;
        case VK_DESCRIPTOR_TYPE_SAMPLER:
            images[i] = {b.sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
            // Vulkan has no null sampler: an unbound one samples as the default state.
            if (!b.sampler && m_defaultSampler)
                images[i].sampler = m_defaultSampler->GetVkSampler();
            w.pImageInfo = &images[i];
            break;
        default:
            images[i] = {VK_NULL_HANDLE, b.imageView, VK_IMAGE_LAYOUT_GENERAL};
            w.pImageInfo = &images[i];
            break;
        }
    }
    if (n)
        m_pushDescriptorSet(m_cb, point, m_program->GetPipelineLayout(), 0, uint32_t(n), writes);
    m_descriptorsDirty = false;
    m_pushedPoint = point;
    ++m_stats.descriptorPushes;
}

void PipelineContext::BeginRenderPass()
{
    VkRenderingAttachmentInfo colours[kMaxRenderTargets];
    uint32_t width = UINT32_MAX, height = UINT32_MAX, layers = UINT32_MAX;
    for (uint32_t i = 0; i < m_rtvCount; ++i) {
        colours[i] = VkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        if (RenderTargetView* v = m_rtvs[i]) {
            Texture* t = v->GetTexture();
            colours[i].imageView = v->GetImageView();
            colours[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
            colours[i].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
            colours[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
            width = std::min(width, t->MipWidth(v->GetRange().firstMip));
            height = std::min(height, t->MipHeight(v->GetRange().firstMip));
            layers = std::min(layers, v->GetRange().sliceCount);
            m_context->Track(t, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                             VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, true);
        }
    }
    auto depth = VkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    bool stencil = false;
    if (m_dsv) {
        Texture* t = m_dsv->GetTexture();
        depth.imageView = m_dsv->GetImageView();
        depth.imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        depth.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        depth.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        stencil = (t->GetAspect() & VK_IMAGE_ASPECT_STENCIL_BIT) != 0;
        width = std::min(width, t->MipWidth(m_dsv->GetRange().firstMip));
        height = std::min(height, t->MipHeight(m_dsv->GetRange().firstMip));
        layers = std::min(layers, m_dsv->GetRange().sliceCount);
        m_context->Track(t, VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                         VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                         true);
    }
    if (width == UINT32_MAX) {
        // No target: the viewport gives the area (pixel shaders that only write UAVs).
        width = uint32_t(std::max(1.0f, m_viewport.topLeftX + m_viewport.width));
        height = uint32_t(std::max(1.0f, m_viewport.topLeftY + m_viewport.height));
        layers = 1;
    }
    auto info = VkStruct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, {width, height}};
    info.layerCount = std::max(1u, layers);
    info.colorAttachmentCount = m_rtvCount;
    info.pColorAttachments = colours;
    info.pDepthAttachment = m_dsv ? &depth : nullptr;
    info.pStencilAttachment = stencil ? &depth : nullptr;
    vkCmdBeginRendering(m_cb, &info);
    m_rendering = true;
    m_renderExtent = {width, height};
    m_viewportDirty = true;
    ++m_stats.renderPasses;
}

VkPipeline PipelineContext::GraphicsPipeline()
{
    const BlendState* blend = m_blend ? m_blend : m_defaultBlend;
    const DepthStencilState* ds = m_depthStencil ? m_depthStencil : m_defaultDepthStencil;
    const RasterizerState* rs = m_rasterizer ? m_rasterizer : m_defaultRasterizer;
    VkFormat colourFormats[kMaxRenderTargets] = {};
    uint32_t samples = 1;
    for (uint32_t i = 0; i < m_rtvCount; ++i)
        if (m_rtvs[i]) {
            colourFormats[i] = m_rtvs[i]->GetFormatInfo() ? m_rtvs[i]->GetFormatInfo()->vk : VK_FORMAT_UNDEFINED;
            samples = m_rtvs[i]->GetTexture()->GetSampleCount();
        }
    VkFormat depthFormat = VK_FORMAT_UNDEFINED, stencilFormat = VK_FORMAT_UNDEFINED;
    if (m_dsv) {
        Texture* t = m_dsv->GetTexture();
        depthFormat = t->GetVkFormat();
        if (t->GetAspect() & VK_IMAGE_ASPECT_STENCIL_BIT)
            stencilFormat = depthFormat;
        samples = t->GetSampleCount();
    }
    std::vector<uint32_t> storageFormats;
    for (uint32_t slot : m_program->GetStorageImageSlots())
        storageFormats.push_back(m_bindings[slot].storageFormat);

    std::string key;
    AppendKey(key, blend);
    AppendKey(key, m_sampleMask);
    AppendKey(key, ds);
    AppendKey(key, rs);
    AppendKey(key, m_layout);
    AppendKey(key, m_topology);
    AppendKey(key, m_rtvCount);
    AppendKey(key, colourFormats);
    AppendKey(key, depthFormat);
    AppendKey(key, samples);
    for (uint32_t f : storageFormats)
        AppendKey(key, f);
    if (VkPipeline p = m_program->FindPipeline(key))
        return p;

    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkShaderModule> modules;
    m_program->MakeStages(storageFormats, stages, modules);

    std::vector<VkVertexInputBindingDescription> vbindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    if (m_layout) {
        attributes = m_layout->GetAttributes();
        for (uint32_t s = 0; s < InputLayout::kMaxSlots; ++s)
            if (m_layout->GetUsedSlots() & (1u << s))
                vbindings.push_back(
                    {s, 0, m_layout->IsInstanced(s) ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX});
    }
    auto vertexInput = VkStruct<VkPipelineVertexInputStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertexInput.vertexBindingDescriptionCount = uint32_t(vbindings.size());
    vertexInput.pVertexBindingDescriptions = vbindings.data();
    vertexInput.vertexAttributeDescriptionCount = uint32_t(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    auto assembly = VkStruct<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = ToVkTopology(m_topology);
    assembly.primitiveRestartEnable =
        (m_topology == Topology::LineStrip || m_topology == Topology::TriangleStrip) ? VK_TRUE : VK_FALSE;
    auto tessellation = VkStruct<VkPipelineTessellationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_TESSELLATION_STATE_CREATE_INFO);
    tessellation.patchControlPoints = m_topology >= 33 && m_topology <= 64 ? m_topology - 32 : 3;

    auto viewport = VkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    const RasterizerStateDesc& r = rs->GetDesc();
    auto raster = VkStruct<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.depthClampEnable = r.depthClipEnable ? VK_FALSE : VK_TRUE;
    raster.polygonMode = r.fillMode == 2 ? VK_POLYGON_MODE_LINE : VK_POLYGON_MODE_FILL;
    raster.cullMode = r.cullMode == 2 ? VK_CULL_MODE_FRONT_BIT : r.cullMode == 3 ? VK_CULL_MODE_BACK_BIT : VK_CULL_MODE_NONE;
    // Under the flipped viewport D3D's clockwise front faces stay clockwise.
    raster.frontFace = r.frontCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
    raster.depthBiasEnable = (r.depthBias != 0 || r.slopeScaledDepthBias != 0) ? VK_TRUE : VK_FALSE;
    raster.depthBiasConstantFactor = float(r.depthBias);
    raster.depthBiasClamp = r.depthBiasClamp;
    raster.depthBiasSlopeFactor = r.slopeScaledDepthBias;
    raster.lineWidth = 1.0f;

    const BlendStateDesc& b = blend->GetDesc();
    auto multisample = VkStruct<VkPipelineMultisampleStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VkSampleCountFlagBits(samples);
    const VkSampleMask sampleMask = m_sampleMask;
    multisample.pSampleMask = &sampleMask;
    multisample.alphaToCoverageEnable = b.alphaToCoverageEnable ? VK_TRUE : VK_FALSE;

    const DepthStencilStateDesc& d = ds->GetDesc();
    auto depth = VkStruct<VkPipelineDepthStencilStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth.depthTestEnable = d.depthEnable && m_dsv ? VK_TRUE : VK_FALSE;
    depth.depthWriteEnable = d.depthEnable && d.depthWriteMask && m_dsv ? VK_TRUE : VK_FALSE;
    depth.depthCompareOp = ToVkCompareOp(d.depthFunc);
    depth.stencilTestEnable = d.stencilEnable && stencilFormat != VK_FORMAT_UNDEFINED ? VK_TRUE : VK_FALSE;
    depth.front = ToVkStencil(d.frontFace, d);
    depth.back = ToVkStencil(d.backFace, d);

    VkPipelineColorBlendAttachmentState attachments[kMaxRenderTargets] = {};
    for (uint32_t i = 0; i < m_rtvCount; ++i) {
        const BlendTargetDesc& t = b.renderTarget[b.independentBlendEnable ? i : 0];
        attachments[i].blendEnable = t.blendEnable ? VK_TRUE : VK_FALSE;
        attachments[i].srcColorBlendFactor = ToVkBlend(t.srcBlend);
        attachments[i].dstColorBlendFactor = ToVkBlend(t.destBlend);
        attachments[i].colorBlendOp = ToVkBlendOp(t.blendOp);
        attachments[i].srcAlphaBlendFactor = ToVkBlend(t.srcBlendAlpha);
        attachments[i].dstAlphaBlendFactor = ToVkBlend(t.destBlendAlpha);
        attachments[i].alphaBlendOp = ToVkBlendOp(t.blendOpAlpha);
        attachments[i].colorWriteMask = t.renderTargetWriteMask & 0xF;
    }
    auto colourBlend = VkStruct<VkPipelineColorBlendStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    colourBlend.attachmentCount = m_rtvCount;
    colourBlend.pAttachments = attachments;

    const VkDynamicState dynamics[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                       VK_DYNAMIC_STATE_BLEND_CONSTANTS, VK_DYNAMIC_STATE_STENCIL_REFERENCE,
                                       VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE};
    auto dynamic = VkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    // The stride is dynamic only where vertex buffers are bound.
    dynamic.dynamicStateCount = uint32_t(std::size(dynamics)) - (vbindings.empty() ? 1 : 0);
    dynamic.pDynamicStates = dynamics;

    auto rendering = VkStruct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = m_rtvCount;
    rendering.pColorAttachmentFormats = colourFormats;
    rendering.depthAttachmentFormat = depthFormat;
    rendering.stencilAttachmentFormat = stencilFormat;

    auto info = VkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rendering);
    info.stageCount = uint32_t(stages.size());
    info.pStages = stages.data();
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pTessellationState = m_program->HasStage(ShaderStage::Hull) ? &tessellation : nullptr;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &colourBlend;
    info.pDynamicState = &dynamic;
    info.layout = m_program->GetPipelineLayout();
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult vr = vkCreateGraphicsPipelines(m_device->GetVkDevice(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    for (VkShaderModule m : modules)
        vkDestroyShaderModule(m_device->GetVkDevice(), m, nullptr);
    if (vr != VK_SUCCESS || stages.empty()) {
        VM_WARNING << "PipelineContext: the graphics pipeline could not be made (VkResult " << int(vr) << ").";
        if (pipeline)
            vkDestroyPipeline(m_device->GetVkDevice(), pipeline, nullptr);
        return VK_NULL_HANDLE;
    }
    m_program->AddPipeline(key, pipeline);
    ++m_stats.pipelinesCreated;
    return pipeline;
}

VkPipeline PipelineContext::ComputePipeline()
{
    std::vector<uint32_t> storageFormats;
    std::string key = "cs";
    for (uint32_t slot : m_program->GetStorageImageSlots()) {
        storageFormats.push_back(m_bindings[slot].storageFormat);
        AppendKey(key, storageFormats.back());
    }
    if (VkPipeline p = m_program->FindPipeline(key))
        return p;
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkShaderModule> modules;
    m_program->MakeStages(storageFormats, stages, modules);
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkResult vr = VK_ERROR_UNKNOWN;
    if (stages.size() == 1) {
        auto info = VkStruct<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
        info.stage = stages[0];
        info.layout = m_program->GetPipelineLayout();
        vr = vkCreateComputePipelines(m_device->GetVkDevice(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    }
    for (VkShaderModule m : modules)
        vkDestroyShaderModule(m_device->GetVkDevice(), m, nullptr);
    if (vr != VK_SUCCESS) {
        VM_WARNING << "PipelineContext: the compute pipeline could not be made (VkResult " << int(vr) << ").";
        return VK_NULL_HANDLE;
    }
    m_program->AddPipeline(key, pipeline);
    ++m_stats.pipelinesCreated;
    return pipeline;
}

bool PipelineContext::PrepareDraw(Buffer* indirect, bool indexed)
{
    if (m_device->IsRemoved() || !m_program || m_program->IsCompute())
        return false;
    if (indexed) {
        // Index buffers bound beside the context (IndexBuffer::Bind) join here.
        const IndexBufferBinding ib = IAGetIndexBuffer(m_context);
        if (ib.buffer)
            IASetIndexBuffer(ib.buffer, ib.format, ib.offset);
    }
    m_recording = true;  // the context's own command-buffer calls must not end the pass now
    CheckCommandBuffer();
    if (!m_cb) {
        m_recording = false;
        return false;
    }
    // A barrier cannot be placed inside a render pass: end it when this draw needs one.
    bool hazard = BindingsHazard() || Hazard(indirect, false) || (indexed && Hazard(m_indexBuffer, false));
    for (uint32_t s = 0; !hazard && s < kMaxVertexBuffers; ++s)
        hazard = Hazard(m_vertexBuffers[s], false);
    if (hazard && m_rendering) {
        vkCmdEndRendering(m_cb);
        m_rendering = false;
    }
    TrackBindings(kGraphicsShaders);
    for (uint32_t s = 0; s < kMaxVertexBuffers; ++s)
        if (m_vertexBuffers[s])
            m_context->Track(m_vertexBuffers[s], VK_PIPELINE_STAGE_2_VERTEX_ATTRIBUTE_INPUT_BIT,
                             VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT, false);
    if (indexed && m_indexBuffer)
        m_context->Track(m_indexBuffer, VK_PIPELINE_STAGE_2_INDEX_INPUT_BIT, VK_ACCESS_2_INDEX_READ_BIT, false);
    if (indirect)
        m_context->Track(indirect, VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT, VK_ACCESS_2_INDIRECT_COMMAND_READ_BIT, false);
    if (!m_rendering)
        BeginRenderPass();

    if (m_graphicsDirty || !m_boundGraphics) {
        VkPipeline p = GraphicsPipeline();
        if (!p) {
            m_recording = false;
            return false;
        }
        if (p != m_boundGraphics) {
            vkCmdBindPipeline(m_cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p);
            m_boundGraphics = p;
            ++m_stats.pipelineBinds;
        }
        m_graphicsDirty = false;
    }
    PushDescriptors(VK_PIPELINE_BIND_POINT_GRAPHICS);
    if (m_viewportDirty) {
        // D3D's y-down viewport with y-up clip space: flip it.
        VkViewport v{m_viewport.topLeftX, m_viewport.topLeftY + m_viewport.height, m_viewport.width,
                     -m_viewport.height, m_viewport.minDepth, m_viewport.maxDepth};
        if (v.width <= 0 || m_viewport.height <= 0)
            v = {0, float(m_renderExtent.height), float(m_renderExtent.width), -float(m_renderExtent.height), 0, 1};
        vkCmdSetViewport(m_cb, 0, 1, &v);
        const RasterizerState* rs = m_rasterizer ? m_rasterizer : m_defaultRasterizer;
        VkRect2D scissor{{0, 0}, m_renderExtent};
        if (rs->GetDesc().scissorEnable) {
            const int32_t left = std::max(0, m_scissor.left), top = std::max(0, m_scissor.top);
            scissor = {{left, top},
                       {uint32_t(std::max(0, m_scissor.right - left)), uint32_t(std::max(0, m_scissor.bottom - top))}};
        }
        vkCmdSetScissor(m_cb, 0, 1, &scissor);
        m_viewportDirty = false;
    }
    if (m_dynamicDirty) {
        vkCmdSetBlendConstants(m_cb, m_blendFactor);
        vkCmdSetStencilReference(m_cb, VK_STENCIL_FACE_FRONT_AND_BACK, m_stencilRef);
        m_dynamicDirty = false;
    }
    if (m_vertexDirty && m_layout) {
        for (uint32_t s = 0; s < kMaxVertexBuffers; ++s) {
            if (!(m_layout->GetUsedSlots() & (1u << s)))
                continue;
            Buffer* b = m_vertexBuffers[s];
            const VkBuffer vb = b ? b->GetVkBuffer() : VK_NULL_HANDLE;
            const VkDeviceSize offset = b ? b->GetOffset() + m_vbOffsets[s] : 0;
            const VkDeviceSize stride = m_strides[s];
            vkCmdBindVertexBuffers2(m_cb, s, 1, &vb, &offset, nullptr, &stride);
        }
        m_vertexDirty = false;
    }
    if (indexed && m_indexBuffer && m_indexDirty) {
        vkCmdBindIndexBuffer(m_cb, m_indexBuffer->GetVkBuffer(), m_indexBuffer->GetOffset() + m_indexOffset,
                             m_indexFormat == 42 ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16);
        m_indexDirty = false;
    }
    m_recording = false;
    ++m_stats.draws;
    return !indexed || m_indexBuffer;
}

bool PipelineContext::PrepareDispatch(Buffer* indirect)
{
    if (m_device->IsRemoved() || !m_program || !m_program->IsCompute())
        return false;
    EndRenderPass();
    CheckCommandBuffer();
    if (!m_cb)
        return false;
    TrackBindings(VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT);
    if (indirect)
        m_context->Track(indirect, VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT, VK_ACCESS_2_INDIRECT_COMMAND_READ_BIT, false);
    VkPipeline p = ComputePipeline();
    if (!p)
        return false;
    if (p != m_boundCompute) {
        vkCmdBindPipeline(m_cb, VK_PIPELINE_BIND_POINT_COMPUTE, p);
        m_boundCompute = p;
        ++m_stats.pipelineBinds;
    }
    PushDescriptors(VK_PIPELINE_BIND_POINT_COMPUTE);
    ++m_stats.dispatches;
    return true;
}

void PipelineContext::Draw(uint32_t vertexCount, uint32_t startVertex)
{
    DrawInstanced(vertexCount, 1, startVertex, 0);
}

void PipelineContext::DrawInstanced(uint32_t vertexCount, uint32_t instanceCount, uint32_t startVertex,
                                    uint32_t startInstance)
{
    if (vertexCount && instanceCount && PrepareDraw(nullptr, false))
        vkCmdDraw(m_cb, vertexCount, instanceCount, startVertex, startInstance);
}

void PipelineContext::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    DrawIndexedInstanced(indexCount, 1, startIndex, baseVertex, 0);
}

void PipelineContext::DrawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex,
                                           int32_t baseVertex, uint32_t startInstance)
{
    if (indexCount && instanceCount && PrepareDraw(nullptr, true))
        vkCmdDrawIndexed(m_cb, indexCount, instanceCount, startIndex, baseVertex, startInstance);
}

void PipelineContext::DrawInstancedIndirect(Buffer* args, uint32_t offset)
{
    if (!args || offset % 4 || uint64_t(offset) + 16 > args->GetDesc().byteWidth) {
        VM_WARNING << "PipelineContext::DrawInstancedIndirect: the arguments lie outside the buffer.";
        return;
    }
    if (PrepareDraw(args, false))
        vkCmdDrawIndirect(m_cb, args->GetVkBuffer(), args->GetOffset() + offset, 1, 16);
}

void PipelineContext::DrawIndexedInstancedIndirect(Buffer* args, uint32_t offset)
{
    if (!args || offset % 4 || uint64_t(offset) + 20 > args->GetDesc().byteWidth) {
        VM_WARNING << "PipelineContext::DrawIndexedInstancedIndirect: the arguments lie outside the buffer.";
        return;
    }
    if (PrepareDraw(args, true))
        vkCmdDrawIndexedIndirect(m_cb, args->GetVkBuffer(), args->GetOffset() + offset, 1, 20);
}

void PipelineContext::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (x > kMaxGroups || y > kMaxGroups || z > kMaxGroups) {
        VM_WARNING << "PipelineContext::Dispatch: " << x << " x " << y << " x " << z
                   << " thread groups exceed 65535 in a dimension; the dispatch is dropped.";
        return;
    }
    if (x && y && z && PrepareDispatch(nullptr))
        vkCmdDispatch(m_cb, x, y, z);
}

void PipelineContext::DispatchIndirect(Buffer* args, uint32_t offset)
{
    if (!args || offset % 4 || uint64_t(offset) + 12 > args->GetDesc().byteWidth) {
        VM_WARNING << "PipelineContext::DispatchIndirect: the arguments lie outside the buffer.";
        return;
    }
    if (PrepareDispatch(args))
        vkCmdDispatchIndirect(m_cb, args->GetVkBuffer(), args->GetOffset() + offset);
}

} // namespace Vellamorph::Platform
