#include "Platform/GPU/EffectStateValues.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace Vellamorph::Platform {

namespace {

struct Enumerant {
    const char* name;
    uint32_t value;
};

const Enumerant kBlend[] = {{"ZERO", 1}, {"ONE", 2}, {"SRC_COLOR", 3}, {"INV_SRC_COLOR", 4}, {"SRC_ALPHA", 5},
                            {"INV_SRC_ALPHA", 6}, {"DEST_ALPHA", 7}, {"INV_DEST_ALPHA", 8}, {"DEST_COLOR", 9},
                            {"INV_DEST_COLOR", 10}, {"SRC_ALPHA_SAT", 11}, {"BLEND_FACTOR", 14},
                            {"INV_BLEND_FACTOR", 15}, {"SRC1_COLOR", 16}, {"INV_SRC1_COLOR", 17},
                            {"SRC1_ALPHA", 18}, {"INV_SRC1_ALPHA", 19}};
const Enumerant kBlendOp[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REV_SUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const Enumerant kComparison[] = {{"NEVER", 1}, {"LESS", 2}, {"EQUAL", 3}, {"LESS_EQUAL", 4}, {"GREATER", 5},
                                 {"NOT_EQUAL", 6}, {"GREATER_EQUAL", 7}, {"ALWAYS", 8}};
const Enumerant kStencilOp[] = {{"KEEP", 1}, {"ZERO", 2}, {"REPLACE", 3}, {"INCR_SAT", 4},
                                {"DECR_SAT", 5}, {"INVERT", 6}, {"INCR", 7}, {"DECR", 8}};
const Enumerant kWriteMask[] = {{"ZERO", 0}, {"ALL", 1}};
const Enumerant kFill[] = {{"WIREFRAME", 2}, {"SOLID", 3}};
const Enumerant kCull[] = {{"NONE", 1}, {"FRONT", 2}, {"BACK", 3}};
const Enumerant kAddress[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRROR_ONCE", 5}};
const Enumerant kFilter[] = {{"MIN_MAG_MIP_POINT", 0x00},
                             {"MIN_MAG_POINT_MIP_LINEAR", 0x01},
                             {"MIN_POINT_MAG_LINEAR_MIP_POINT", 0x04},
                             {"MIN_POINT_MAG_MIP_LINEAR", 0x05},
                             {"MIN_LINEAR_MAG_MIP_POINT", 0x10},
                             {"MIN_LINEAR_MAG_POINT_MIP_LINEAR", 0x11},
                             {"MIN_MAG_LINEAR_MIP_POINT", 0x14},
                             {"MIN_MAG_MIP_LINEAR", 0x15},
                             {"ANISOTROPIC", 0x55}};

bool Equal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Core::Ascii::ToUpper(a[i]) != Core::Ascii::ToUpper(b[i]))
            return false;
    return true;
}

std::optional<double> Number(const StateValue& v)
{
    if (Equal(v.text, "TRUE"))
        return 1.0;
    if (Equal(v.text, "FALSE"))
        return 0.0;
    if (v.text.empty() || !(Core::Ascii::IsDigit(v.text[0]) || v.text[0] == '.'))
        return std::nullopt;
    std::string n = v.text;
    bool hex = n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X');
    while (!hex && !n.empty() && (n.back() == 'f' || n.back() == 'F' || n.back() == 'u' || n.back() == 'U'))
        n.pop_back();
    char* end = nullptr;
    double d = hex ? double(strtoull(n.c_str(), &end, 16)) : strtod(n.c_str(), &end);
    if (!end || *end)
        return std::nullopt;
    return v.negative ? -d : d;
}

template <size_t N>
std::optional<uint32_t> Lookup(const Enumerant (&table)[N], const StateValue& v)
{
    for (const auto& e : table)
        if (Equal(v.text, e.name))
            return e.value;
    if (auto n = Number(v))
        return uint32_t(int64_t(*n));
    return std::nullopt;
}

std::optional<uint32_t> FilterValue(const StateValue& v)
{
    std::string_view s = v.text;
    uint32_t add = 0;
    struct Prefix {
        const char* text;
        uint32_t value;
    };
    for (const Prefix& p : {Prefix{"COMPARISON_", 0x80}, Prefix{"MINIMUM_", 0x100}, Prefix{"MAXIMUM_", 0x180}}) {
        std::string_view t(p.text);
        if (s.size() > t.size() && Equal(s.substr(0, t.size()), t)) {
            s = s.substr(t.size());
            add = p.value;
            break;
        }
    }
    StateValue rest{std::string(s), false};
    auto base = Lookup(kFilter, rest);
    if (!base)
        return std::nullopt;
    return *base + add;
}

} // namespace

bool ApplyStateValue(EffectStateBlock& block, const std::string& key, bool indexed, uint32_t index,
                     const std::vector<StateValue>& values, std::string& problem)
{
    auto bad = [&](const char* what) {
        problem = std::string(what) + " in state assignment '" + key + "'";
        return false;
    };
    if (values.empty())
        return bad("no value");
    const StateValue& v = values[0];
    auto number = Number(v);
    auto boolean = [&](bool& out) {
        if (!number)
            return bad("not a boolean");
        out = *number != 0;
        return true;
    };
    auto enumerated = [&](auto& table, uint32_t& out) {
        auto e = Lookup(table, v);
        if (!e)
            return bad("unknown value");
        out = *e;
        return true;
    };
    auto integer = [&](auto& out) {
        if (!number)
            return bad("not a number");
        out = decltype(out + 0)(int64_t(*number));
        return true;
    };
    auto real = [&](float& out) {
        if (!number)
            return bad("not a number");
        out = float(*number);
        return true;
    };

    switch (block.kind) {
    case StateKind::Blend: {
        auto& b = block.blend;
        if (Equal(key, "AlphaToCoverageEnable") && !indexed)
            return boolean(b.alphaToCoverageEnable);
        if (Equal(key, "IndependentBlendEnable") && !indexed)
            return boolean(b.independentBlendEnable);
        if (index >= 8)
            return bad("render target index out of range");
        auto& t = b.renderTarget[index];
        if (Equal(key, "BlendEnable"))
            return boolean(t.blendEnable);
        if (Equal(key, "SrcBlend"))
            return enumerated(kBlend, t.srcBlend);
        if (Equal(key, "DestBlend"))
            return enumerated(kBlend, t.destBlend);
        if (Equal(key, "BlendOp"))
            return enumerated(kBlendOp, t.blendOp);
        if (Equal(key, "SrcBlendAlpha"))
            return enumerated(kBlend, t.srcBlendAlpha);
        if (Equal(key, "DestBlendAlpha"))
            return enumerated(kBlend, t.destBlendAlpha);
        if (Equal(key, "BlendOpAlpha"))
            return enumerated(kBlendOp, t.blendOpAlpha);
        if (Equal(key, "RenderTargetWriteMask"))
            return integer(t.renderTargetWriteMask);
        break;
    }
    case StateKind::DepthStencil: {
        auto& d = block.depthStencil;
        if (Equal(key, "DepthEnable"))
            return boolean(d.depthEnable);
        if (Equal(key, "DepthWriteMask"))
            return enumerated(kWriteMask, d.depthWriteMask);
        if (Equal(key, "DepthFunc"))
            return enumerated(kComparison, d.depthFunc);
        if (Equal(key, "StencilEnable"))
            return boolean(d.stencilEnable);
        if (Equal(key, "StencilReadMask"))
            return integer(d.stencilReadMask);
        if (Equal(key, "StencilWriteMask"))
            return integer(d.stencilWriteMask);
        for (int face = 0; face < 2; ++face) {
            std::string prefix = face == 0 ? "FrontFace" : "BackFace";
            auto& f = face == 0 ? d.frontFace : d.backFace;
            if (Equal(key, prefix + "StencilFail"))
                return enumerated(kStencilOp, f.stencilFailOp);
            if (Equal(key, prefix + "StencilDepthFail"))
                return enumerated(kStencilOp, f.stencilDepthFailOp);
            if (Equal(key, prefix + "StencilPass"))
                return enumerated(kStencilOp, f.stencilPassOp);
            if (Equal(key, prefix + "StencilFunc"))
                return enumerated(kComparison, f.stencilFunc);
        }
        break;
    }
    case StateKind::Rasterizer: {
        auto& r = block.rasterizer;
        if (Equal(key, "FillMode"))
            return enumerated(kFill, r.fillMode);
        if (Equal(key, "CullMode"))
            return enumerated(kCull, r.cullMode);
        if (Equal(key, "FrontCounterClockwise"))
            return boolean(r.frontCounterClockwise);
        if (Equal(key, "DepthBias"))
            return integer(r.depthBias);
        if (Equal(key, "DepthBiasClamp"))
            return real(r.depthBiasClamp);
        if (Equal(key, "SlopeScaledDepthBias"))
            return real(r.slopeScaledDepthBias);
        if (Equal(key, "DepthClipEnable"))
            return boolean(r.depthClipEnable);
        if (Equal(key, "ScissorEnable"))
            return boolean(r.scissorEnable);
        if (Equal(key, "MultisampleEnable"))
            return boolean(r.multisampleEnable);
        if (Equal(key, "AntialiasedLineEnable"))
            return boolean(r.antialiasedLineEnable);
        break;
    }
    case StateKind::Sampler: {
        auto& s = block.sampler;
        if (Equal(key, "Filter")) {
            auto f = FilterValue(v);
            if (!f)
                return bad("unknown value");
            s.filter = *f;
            return true;
        }
        if (Equal(key, "AddressU"))
            return enumerated(kAddress, s.addressU);
        if (Equal(key, "AddressV"))
            return enumerated(kAddress, s.addressV);
        if (Equal(key, "AddressW"))
            return enumerated(kAddress, s.addressW);
        if (Equal(key, "MipLODBias"))
            return real(s.mipLODBias);
        if (Equal(key, "MaxAnisotropy"))
            return integer(s.maxAnisotropy);
        if (Equal(key, "ComparisonFunc"))
            return enumerated(kComparison, s.comparisonFunc);
        if (Equal(key, "MinLOD"))
            return real(s.minLOD);
        if (Equal(key, "MaxLOD"))
            return real(s.maxLOD);
        if (Equal(key, "BorderColor")) {
            float colour[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < values.size() && i < 4; ++i) {
                auto n = Number(values[i]);
                if (!n)
                    return bad("not a number");
                colour[i] = float(*n);
            }
            for (int i = 0; i < 4; ++i)
                s.borderColor[i] = colour[i];
            return true;
        }
        break;
    }
    }
    return bad("unknown state");
}

} // namespace Vellamorph::Platform
