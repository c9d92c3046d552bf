#include "Platform/GPU/ShaderProgram.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/SpirvPostPass.h"
#include "Platform/GPU/VulkanStruct.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

namespace {

// lavapipe's limit of push descriptors per set.
constexpr uint32_t kMaxBindings = 32;

const VkShaderStageFlagBits kVkStages[kShaderStageCount] = {
    VK_SHADER_STAGE_VERTEX_BIT,   VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT, VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT,
    VK_SHADER_STAGE_GEOMETRY_BIT, VK_SHADER_STAGE_FRAGMENT_BIT,             VK_SHADER_STAGE_COMPUTE_BIT};

bool IsTexelBuffer(const EffectDescription& effect, uint32_t variable)
{
    if (variable == kNone)
        return false;
    const std::string& t = effect.variables[variable].typeName;
    return t.rfind("Buffer", 0) == 0 || t.rfind("RWBuffer", 0) == 0;
}

VkDescriptorType DescriptorType(ResourceKind kind, bool texelBuffer)
{
    switch (kind) {
    case ResourceKind::UniformBuffer: return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    case ResourceKind::SampledImage:
        return texelBuffer ? VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER : VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    case ResourceKind::StorageImage:
        return texelBuffer ? VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER : VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    case ResourceKind::Sampler: return VK_DESCRIPTOR_TYPE_SAMPLER;
    case ResourceKind::StorageBuffer: return VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    }
    return VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
}

// HLSL cannot size points: a vertex shader that feeds the rasteriser directly writes a
// PointSize of 1, so point lists draw single pixels as D3D does. The module is left alone when
// it already writes one or cannot be read.
void AddPointSize(std::vector<uint32_t>& words)
{
    if (words.size() < 5)
        return;
    uint32_t bound = words[3];
    uint32_t floatType = 0, entryFunction = 0;
    for (size_t i = 5; i < words.size();) {
        const uint32_t count = words[i] >> 16, op = words[i] & 0xFFFF;
        if (count == 0 || i + count > words.size())
            return;
        if (op == 71 && count >= 4 && words[i + 2] == 11 && words[i + 3] == 1)
            return;  // BuiltIn PointSize already written
        if (op == 22 && count >= 3 && words[i + 2] == 32)
            floatType = words[i + 1];
        if (op == 15 && count >= 3 && words[i + 1] == 0 && !entryFunction)
            entryFunction = words[i + 2];
        i += count;
    }
    if (!entryFunction)
        return;
    const bool newFloat = floatType == 0;
    if (newFloat)
        floatType = bound++;
    const uint32_t pointer = bound++, one = bound++, variable = bound++;
    std::vector<uint32_t> out(words.begin(), words.begin() + 5);
    out[3] = bound;
    bool decorated = false, declared = false, stored = false, inEntry = false, afterLabel = false;
    for (size_t i = 5; i < words.size();) {
        const uint32_t count = words[i] >> 16, op = words[i] & 0xFFFF;
        const bool typeOrValue = (op >= 19 && op <= 39) || (op >= 41 && op <= 52) || op == 59 || op == 54;
        if (!decorated && typeOrValue) {
            out.insert(out.end(), {(4u << 16) | 71u, variable, 11u, 1u});
            decorated = true;
        }
        if (!declared && op == 54) {
            if (newFloat)
                out.insert(out.end(), {(3u << 16) | 22u, floatType, 32u});
            out.insert(out.end(), {(4u << 16) | 32u, pointer, 3u, floatType});
            out.insert(out.end(), {(4u << 16) | 43u, floatType, one, 0x3F800000u});
            out.insert(out.end(), {(4u << 16) | 59u, pointer, variable, 3u});
            declared = true;
        }
        if (op == 54)
            inEntry = count >= 3 && words[i + 2] == entryFunction;
        if (inEntry && afterLabel && !stored && op != 59 && op != 8 && op != 317) {
            out.insert(out.end(), {(3u << 16) | 62u, variable, one});
            stored = true;
        }
        if (op == 15 && words[i + 1] == 0 && words[i + 2] == entryFunction) {
            out.push_back(((count + 1) << 16) | 15u);
            out.insert(out.end(), words.begin() + i + 1, words.begin() + i + count);
            out.push_back(variable);
        } else {
            out.insert(out.end(), words.begin() + i, words.begin() + i + count);
        }
        if (inEntry && op == 248)
            afterLabel = true;
        i += count;
    }
    if (decorated && declared && stored)
        words = std::move(out);
}

} // namespace

Result ShaderProgram::Create(Device* device, const EffectDescription& effect, const uint32_t shaders[kShaderStageCount],
                             ShaderProgram** program)
{
    if (!device || !program || !shaders)
        return Result::InvalidArg;
    *program = nullptr;
    auto* p = new ShaderProgram(device);
    const Result r = p->Init(effect, shaders);
    if (Failed(r)) {
        p->Release();
        return r;
    }
    *program = p;
    return Result::Ok;
}

ShaderProgram::ShaderProgram(Device* device) : m_device(device)
{
    m_device->AddRef();
}

ShaderProgram::~ShaderProgram()
{
    VkDevice vk = m_device->GetVkDevice();
    std::vector<VkPipeline> pipelines;
    for (auto& [key, pipeline] : m_pipelines)
        pipelines.push_back(pipeline);
    VkPipelineLayout layout = m_pipelineLayout;
    VkDescriptorSetLayout setLayout = m_setLayout;
    m_device->DeferDestroy(m_device->GetImmediateContext()->GetRecordingSerial(), [vk, pipelines, layout, setLayout] {
        for (VkPipeline p : pipelines)
            vkDestroyPipeline(vk, p, nullptr);
        if (layout)
            vkDestroyPipelineLayout(vk, layout, nullptr);
        if (setLayout)
            vkDestroyDescriptorSetLayout(vk, setLayout, nullptr);
    });
    m_device->Release();
}

Result ShaderProgram::Init(const EffectDescription& effect, const uint32_t shaders[kShaderStageCount])
{
    const EffectShader* stageShaders[kShaderStageCount] = {};
    for (uint32_t s = 0; s < kShaderStageCount; ++s) {
        if (shaders[s] == kNone)
            continue;
        if (shaders[s] >= effect.shaders.size() || effect.shaders[shaders[s]].stage != ShaderStage(s) ||
            effect.shaders[shaders[s]].spirv.empty()) {
            VM_WARNING << "ShaderProgram::Create: shader " << shaders[s] << " is not a compiled "
                       << ShaderStageName(ShaderStage(s)) << " shader of the effect.";
            return Result::InvalidArg;
        }
        stageShaders[s] = &effect.shaders[shaders[s]];
    }
    m_compute = stageShaders[uint32_t(ShaderStage::Compute)] != nullptr;
    bool graphics = false;
    for (uint32_t s = 0; s < uint32_t(ShaderStage::Compute); ++s)
        graphics = graphics || stageShaders[s];
    if (m_compute == graphics) {
        VM_WARNING << "ShaderProgram::Create: a program runs either a compute shader or graphics shaders.";
        return Result::InvalidArg;
    }

    // One dense binding per name across all stages.
    for (uint32_t s = 0; s < kShaderStageCount; ++s) {
        const EffectShader* shader = stageShaders[s];
        if (!shader)
            continue;
        Stage& stage = m_stages[s];
        stage.spirv = shader->spirv;
        stage.entryPoint = shader->entryPoint;
        for (const ReflectedBinding& b : shader->bindings) {
            uint32_t slot = FindSlot(b.name);
            if (slot == kNone) {
                ProgramSlot ps;
                ps.name = b.name;
                ps.kind = b.kind;
                ps.variable = b.variable;
                ps.counter = b.name.size() > 6 && b.name.compare(b.name.size() - 6, 6, "@count") == 0;
                ps.type = DescriptorType(b.kind, !ps.counter && IsTexelBuffer(effect, b.variable));
                ps.binding = uint32_t(m_slots.size());
                slot = ps.binding;
                m_slots.push_back(ps);
                if (b.kind == ResourceKind::StorageImage)
                    m_storageImageSlots.push_back(slot);
            } else if (m_slots[slot].kind != b.kind) {
                VM_WARNING << "ShaderProgram::Create: '" << b.name << "' is a different kind of resource in two stages.";
                return Result::InvalidArg;
            }
            m_slots[slot].stages |= kVkStages[s];
            if (!PatchWord(stage.spirv, b.bindingWordOffset, slot)) {
                VM_WARNING << "ShaderProgram::Create: the binding of '" << b.name << "' lies outside the code.";
                return Result::InvalidArg;
            }
            if (b.kind == ResourceKind::StorageImage && b.imageFormatWordOffset) {
                uint32_t entry = 0;
                while (m_storageImageSlots[entry] != slot)
                    ++entry;
                stage.formatWords.push_back({b.imageFormatWordOffset, entry});
            }
        }
    }
    if (m_slots.size() > kMaxBindings) {
        VM_WARNING << "ShaderProgram::Create: " << m_slots.size() << " resource bindings in one pass; at most "
                   << kMaxBindings << " are supported.";
        return Result::InvalidArg;
    }

    // Each stage reads what the stage before it wrote under the same semantic.
    const EffectShader* previous = nullptr;
    for (uint32_t s = 0; s < uint32_t(ShaderStage::Compute); ++s) {
        const EffectShader* shader = stageShaders[s];
        if (!shader)
            continue;
        if (previous)
            for (const ReflectedSignatureElement& in : shader->inputs)
                for (const ReflectedSignatureElement& out : previous->outputs)
                    if (out.semanticName == in.semanticName && out.semanticIndex == in.semanticIndex) {
                        PatchWord(m_stages[s].spirv, in.locationWordOffset, out.location);
                        break;
                    }
        previous = shader;
    }
    if (const EffectShader* vs = stageShaders[uint32_t(ShaderStage::Vertex)]) {
        m_inputs = vs->inputs;
        if (!stageShaders[uint32_t(ShaderStage::Hull)] && !stageShaders[uint32_t(ShaderStage::Geometry)])
            AddPointSize(m_stages[uint32_t(ShaderStage::Vertex)].spirv);
    }
    if (m_compute)
        for (int i = 0; i < 3; ++i)
            m_threadGroupSize[i] = stageShaders[uint32_t(ShaderStage::Compute)]->threadGroupSize[i];

    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const ProgramSlot& slot : m_slots)
        bindings.push_back({slot.binding, slot.type, 1, slot.stages, nullptr});
    auto setInfo = VkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = uint32_t(bindings.size());
    setInfo.pBindings = bindings.data();
    VkDevice vk = m_device->GetVkDevice();
    if (vkCreateDescriptorSetLayout(vk, &setInfo, nullptr, &m_setLayout) != VK_SUCCESS) {
        m_setLayout = VK_NULL_HANDLE;
        VM_WARNING << "ShaderProgram::Create: the descriptor set layout could not be made.";
        return Result::Fail;
    }
    auto layoutInfo = VkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &m_setLayout;
    if (vkCreatePipelineLayout(vk, &layoutInfo, nullptr, &m_pipelineLayout) != VK_SUCCESS) {
        m_pipelineLayout = VK_NULL_HANDLE;
        VM_WARNING << "ShaderProgram::Create: the pipeline layout could not be made.";
        return Result::Fail;
    }
    return Result::Ok;
}

uint32_t ShaderProgram::FindSlot(const std::string& name) const
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].name == name)
            return uint32_t(i);
    return kNone;
}

const std::vector<ReflectedSignatureElement>& ShaderProgram::GetInputSignature() const
{
    return m_inputs;
}

void ShaderProgram::MakeStages(const std::vector<uint32_t>& storageFormats,
                               std::vector<VkPipelineShaderStageCreateInfo>& stages,
                               std::vector<VkShaderModule>& made) const
{
    for (uint32_t s = 0; s < kShaderStageCount; ++s) {
        const Stage& stage = m_stages[s];
        if (stage.spirv.empty())
            continue;
        std::vector<uint32_t> code = stage.spirv;
        for (const auto& [word, entry] : stage.formatWords)
            if (entry < storageFormats.size() && storageFormats[entry] != 0)
                PatchWord(code, word, storageFormats[entry]);
        auto info = VkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
        info.codeSize = code.size() * 4;
        info.pCode = code.data();
        VkShaderModule module = VK_NULL_HANDLE;
        if (vkCreateShaderModule(m_device->GetVkDevice(), &info, nullptr, &module) != VK_SUCCESS)
            continue;
        made.push_back(module);
        auto stageInfo = VkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        stageInfo.stage = kVkStages[s];
        stageInfo.module = module;
        stageInfo.pName = stage.entryPoint.c_str();
        stages.push_back(stageInfo);
    }
}

} // namespace Vellamorph::Platform
