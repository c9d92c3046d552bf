#pragma once
// How vertex buffers feed a vertex shader: D3D11 input elements checked against the shader's
// input signature (every input needs an element of its semantic and index). The layout keeps
// its own copy of the semantic names.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectDescription.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <string>
#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

constexpr uint32_t kAppendAlignedElement = 0xFFFFFFFFu;

struct InputElementDesc {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    uint32_t format = 0;               // DXGI format number
    uint32_t inputSlot = 0;
    uint32_t alignedByteOffset = 0;    // kAppendAlignedElement: right after the previous element
    uint32_t inputSlotClass = 0;       // 0 per vertex, 1 per instance
    uint32_t instanceDataStepRate = 0;
};

class InputLayout : public Core::RefCounter {
public:
    static constexpr uint32_t kMaxSlots = 16;
    // Refuses (InvalidArg, with a log line) unknown formats, slots past kMaxSlots and a
    // signature input that no element supplies.
    static Result Create(Device* device, const InputElementDesc* elements, uint32_t count,
                         const std::vector<ReflectedSignatureElement>& signature, InputLayout** layout);

    struct Element {
        std::string semanticName;
        uint32_t semanticIndex = 0;
        uint32_t format = 0;
        uint32_t inputSlot = 0;
        uint32_t offset = 0;           // resolved
        uint32_t inputSlotClass = 0;
        uint32_t instanceDataStepRate = 0;
    };
    const std::vector<Element>& GetElements() const { return m_elements; }
    // Layer internals: attributes at the signature's locations, and which slots are per instance.
    const std::vector<VkVertexInputAttributeDescription>& GetAttributes() const { return m_attributes; }
    uint32_t GetUsedSlots() const { return m_usedSlots; }
    bool IsInstanced(uint32_t slot) const { return (m_instancedSlots >> slot) & 1u; }

private:
    InputLayout() = default;
    std::vector<Element> m_elements;
    std::vector<VkVertexInputAttributeDescription> m_attributes;
    uint32_t m_usedSlots = 0;
    uint32_t m_instancedSlots = 0;
};

} // namespace Vellamorph::Platform
