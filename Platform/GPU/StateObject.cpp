#include "Platform/GPU/StateObject.h"

#include <cstring>

namespace Vellamorph::Platform {

namespace {

struct KeyWriter {
    std::string bytes;
    template <class T>
    KeyWriter& operator<<(const T& v)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.append(b, sizeof(T));
        return *this;
    }
};

void Write(KeyWriter& w, const StencilOpDesc& s)
{
    w << s.stencilFailOp << s.stencilDepthFailOp << s.stencilPassOp << s.stencilFunc;
}

} // namespace

std::string StateKey(const BlendStateDesc& d)
{
    KeyWriter w;
    w << d.alphaToCoverageEnable << d.independentBlendEnable;
    for (const auto& t : d.renderTarget)
        w << t.blendEnable << t.srcBlend << t.destBlend << t.blendOp << t.srcBlendAlpha << t.destBlendAlpha
          << t.blendOpAlpha << t.renderTargetWriteMask;
    return w.bytes;
}

std::string StateKey(const DepthStencilStateDesc& d)
{
    KeyWriter w;
    w << d.depthEnable << d.depthWriteMask << d.depthFunc << d.stencilEnable << d.stencilReadMask << d.stencilWriteMask;
    Write(w, d.frontFace);
    Write(w, d.backFace);
    return w.bytes;
}

std::string StateKey(const RasterizerStateDesc& d)
{
    KeyWriter w;
    w << d.fillMode << d.cullMode << d.frontCounterClockwise << d.depthBias << d.depthBiasClamp
      << d.slopeScaledDepthBias << d.depthClipEnable << d.scissorEnable << d.multisampleEnable
      << d.antialiasedLineEnable;
    return w.bytes;
}

std::string StateKey(const SamplerStateDesc& d)
{
    KeyWriter w;
    w << d.filter << d.addressU << d.addressV << d.addressW << d.mipLODBias << d.maxAnisotropy << d.comparisonFunc
      << d.borderColor[0] << d.borderColor[1] << d.borderColor[2] << d.borderColor[3] << d.minLOD << d.maxLOD;
    return w.bytes;
}

} // namespace Vellamorph::Platform
