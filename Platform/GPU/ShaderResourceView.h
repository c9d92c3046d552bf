#pragma once
// What a shader reads: a texture (2D, array, cube, cube array, multisample, 3D; depth
// textures through their depth aspect, for comparison sampling) or a buffer (typed,
// structured or raw).
#include "Platform/GPU/View.h"

namespace Vellamorph::Platform {

class ShaderResourceView : public View {
public:
    const ShaderResourceViewDesc& GetDesc() const { return m_desc; }

private:
    friend class Device;
    explicit ShaderResourceView(Resource* resource) : View(resource) {}
    Result Init(const ShaderResourceViewDesc* desc);

    ShaderResourceViewDesc m_desc;
};

} // namespace Vellamorph::Platform
