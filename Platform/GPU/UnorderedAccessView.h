#pragma once
// What a compute or pixel shader writes: one mip of a texture, or a typed, structured or raw
// buffer range. Append and counter views own a separate 4-byte counter buffer (Vulkan has
// no hidden counter): binding with an initial count sets it, CopyStructureCount reads it.
#include "Platform/GPU/View.h"

namespace Vellamorph::Platform {

class UnorderedAccessView : public View {
public:
    const UnorderedAccessViewDesc& GetDesc() const { return m_desc; }
    bool HasCounter() const { return m_counter != nullptr; }

    // Layer internals: the counter buffer (null without Append/Counter).
    Buffer* GetCounterBuffer() const { return m_counter; }

private:
    friend class Device;
    explicit UnorderedAccessView(Resource* resource) : View(resource) {}
    ~UnorderedAccessView() override;
    Result Init(const UnorderedAccessViewDesc* desc);

    UnorderedAccessViewDesc m_desc;
    Buffer* m_counter = nullptr;  // owned reference
};

} // namespace Vellamorph::Platform
