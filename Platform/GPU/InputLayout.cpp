#include "Platform/GPU/InputLayout.h"
#include "Platform/GPU/FormatTable.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <strings.h>

namespace Vellamorph::Platform {

Result InputLayout::Create(Device* device, const InputElementDesc* elements, uint32_t count,
                           const std::vector<ReflectedSignatureElement>& signature, InputLayout** layout)
{
    if (!layout || (count && !elements) || !device)
        return Result::InvalidArg;
    *layout = nullptr;
    auto* l = new InputLayout();
    uint32_t next[kMaxSlots] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const InputElementDesc& e = elements[i];
        const FormatInfo* f = FormatTable::Find(e.format);
        if (!e.semanticName || !f || f->blockSize != 1 || e.inputSlot >= kMaxSlots) {
            VM_WARNING << "InputLayout::Create: element " << i << " ("
                       << (e.semanticName ? e.semanticName : "no semantic")
                       << ") has no semantic, an unknown format or a slot past " << kMaxSlots - 1 << ".";
            l->Release();
            return Result::InvalidArg;
        }
        Element el;
        el.semanticName = e.semanticName;
        el.semanticIndex = e.semanticIndex;
        el.format = e.format;
        el.inputSlot = e.inputSlot;
        el.offset = e.alignedByteOffset == kAppendAlignedElement ? next[e.inputSlot] : e.alignedByteOffset;
        el.inputSlotClass = e.inputSlotClass;
        el.instanceDataStepRate = e.instanceDataStepRate;
        next[e.inputSlot] = el.offset + f->blockBytes;
        l->m_elements.push_back(el);
    }
    for (const ReflectedSignatureElement& in : signature) {
        const Element* found = nullptr;
        for (const Element& el : l->m_elements)
            if (el.semanticIndex == in.semanticIndex && strcasecmp(el.semanticName.c_str(), in.semanticName.c_str()) == 0) {
                found = &el;
                break;
            }
        if (!found) {
            VM_WARNING << "InputLayout::Create: the vertex shader reads " << in.semanticName << in.semanticIndex
                       << ", which no element supplies.";
            l->Release();
            return Result::InvalidArg;
        }
        l->m_attributes.push_back({in.location, found->inputSlot, FormatTable::Find(found->format)->vk, found->offset});
        l->m_usedSlots |= 1u << found->inputSlot;
        if (found->inputSlotClass == 1)
            l->m_instancedSlots |= 1u << found->inputSlot;
    }
    *layout = l;
    return Result::Ok;
}

} // namespace Vellamorph::Platform
