#pragma once
// One mip of a texture (some slices of an array or of a 3D texture) drawn into or cleared.
#include "Platform/GPU/View.h"

namespace Vellamorph::Platform {

class RenderTargetView : public View {
public:
    const RenderTargetViewDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    explicit RenderTargetView(Resource* resource) : View(resource) {}
    Result Init(const RenderTargetViewDesc* desc);

    RenderTargetViewDesc m_desc;
};

} // namespace Vellamorph::Platform
