#pragma once
// The shaders one effect pass runs (vertex to pixel, or compute), made ready for pipelines:
// every resource the stages name gets one dense binding of one push-descriptor set, the same
// in every stage; inputs of a stage take the locations of the previous stage's outputs of the
// same semantic. Resources are bound by the reflected names (a counter is "<name>@count").
// The program owns the pipelines made from it; they are built on first use per state and
// target-format combination and kept until the program goes.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectDescription.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <string>
#include <unordered_map>
#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

struct ProgramSlot {
    std::string name;
    ResourceKind kind = ResourceKind::UniformBuffer;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    uint32_t binding = 0;
    uint32_t variable = kNone;   // the effect variable it belongs to (counters: their buffer's)
    bool counter = false;
    VkShaderStageFlags stages = 0;
};

class ShaderProgram : public Core::RefCounter {
public:
    // The shaders are indices into effect.shaders per stage (kNone: no shader of that stage).
    // A compute shader stands alone. More than 32 bindings are refused with a log line.
    static Result Create(Device* device, const EffectDescription& effect, const uint32_t shaders[kShaderStageCount],
                         ShaderProgram** program);

    bool IsCompute() const { return m_compute; }
    bool HasStage(ShaderStage stage) const { return !m_stages[uint32_t(stage)].spirv.empty(); }
    const std::vector<ProgramSlot>& GetSlots() const { return m_slots; }
    // Slot index by exact name, kNone when no stage uses it.
    uint32_t FindSlot(const std::string& name) const;
    // The vertex shader's inputs (empty without a vertex shader).
    const std::vector<ReflectedSignatureElement>& GetInputSignature() const;
    const uint32_t* GetThreadGroupSize() const { return m_threadGroupSize; }
    // Storage-image slots, whose SPIR-V format follows the bound view (pipelines are keyed by it).
    const std::vector<uint32_t>& GetStorageImageSlots() const { return m_storageImageSlots; }

    // Layer internals.
    VkPipelineLayout GetPipelineLayout() const { return m_pipelineLayout; }
    // Stage infos with modules made for the storage-image formats (SPIR-V ImageFormat per entry
    // of GetStorageImageSlots, 0 keeps the compiled one); modules go to 'made' for the caller
    // to destroy once the pipeline exists.
    void MakeStages(const std::vector<uint32_t>& storageFormats, std::vector<VkPipelineShaderStageCreateInfo>& stages,
                    std::vector<VkShaderModule>& made) const;
    VkPipeline FindPipeline(const std::string& key) const
    {
        auto it = m_pipelines.find(key);
        return it == m_pipelines.end() ? VK_NULL_HANDLE : it->second;
    }
    void AddPipeline(const std::string& key, VkPipeline pipeline) { m_pipelines[key] = pipeline; }
    size_t GetPipelineCount() const { return m_pipelines.size(); }

private:
    struct Stage {
        std::vector<uint32_t> spirv;
        std::string entryPoint;
        std::vector<std::pair<uint32_t, uint32_t>> formatWords;  // (word offset, storage-image slot entry)
    };
    explicit ShaderProgram(Device* device);
    ~ShaderProgram() override;
    Result Init(const EffectDescription& effect, const uint32_t shaders[kShaderStageCount]);

    Device* m_device;  // owned reference
    bool m_compute = false;
    Stage m_stages[kShaderStageCount];
    std::vector<ReflectedSignatureElement> m_inputs;
    std::vector<ProgramSlot> m_slots;
    std::vector<uint32_t> m_storageImageSlots;
    uint32_t m_threadGroupSize[3] = {1, 1, 1};
    VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_pipelineLayout = VK_NULL_HANDLE;
    std::unordered_map<std::string, VkPipeline> m_pipelines;
};

} // namespace Vellamorph::Platform
