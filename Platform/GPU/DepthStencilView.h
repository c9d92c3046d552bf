#pragma once
// One mip of a depth texture for depth testing and clearing; read-only flags let the same
// texture be sampled while it is bound.
#include "Platform/GPU/View.h"

namespace Vellamorph::Platform {

class DepthStencilView : public View {
public:
    const DepthStencilViewDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    explicit DepthStencilView(Resource* resource) : View(resource) {}
    Result Init(const DepthStencilViewDesc* desc);

    DepthStencilViewDesc m_desc;
};

} // namespace Vellamorph::Platform
