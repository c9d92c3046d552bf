#include "Platform/GPU/EffectContainer.h"

#include "Platform/GPU/EffectCompiler.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Lz4.h"

#include <cstring>
#include <limits>

namespace Vellamorph::Platform {

namespace {

// LZ4 cannot expand data more than this; a header that claims more is corrupt.
constexpr uint64_t kMaxLz4Ratio = 255;
constexpr uint64_t kUnpackSlack = 64;

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class Writer {
public:
    void U8(uint8_t v) { out.push_back(v); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t v;
        memcpy(&v, &f, 4);
        U32(v);
    }
    void Str(const std::string& s)
    {
        U32(uint32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    void Bytes(const std::vector<uint8_t>& b)
    {
        U32(uint32_t(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> out;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool ok = true;
    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_at++];
    }
    uint32_t U32()
    {
        if (!Need(4))
            return 0;
        uint32_t v = ReadU32(m_data + m_at);
        m_at += 4;
        return v;
    }
    float F32()
    {
        uint32_t v = U32();
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
    std::string Str()
    {
        uint32_t n = U32();
        if (!Need(n))
            return {};
        std::string s(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return s;
    }
    std::vector<uint8_t> Bytes()
    {
        uint32_t n = U32();
        if (!Need(n))
            return {};
        std::vector<uint8_t> b(m_data + m_at, m_data + m_at + n);
        m_at += n;
        return b;
    }
    // A count of items of at least minBytes each, checked against what is left.
    uint32_t Count(uint32_t minBytes)
    {
        uint32_t n = U32();
        if (ok && uint64_t(n) * std::max(minBytes, 1u) > uint64_t(m_size - m_at)) {
            ok = false;
            return 0;
        }
        return n;
    }
    bool AtEnd() const { return m_at == m_size; }

private:
    bool Need(uint64_t n)
    {
        if (!ok || n > uint64_t(m_size - m_at)) {
            ok = false;
            return false;
        }
        return true;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void WriteAnnotations(Writer& w, const std::vector<EffectAnnotation>& list)
{
    w.U32(uint32_t(list.size()));
    for (const auto& a : list) {
        w.Str(a.type);
        w.Str(a.name);
        w.Str(a.value);
    }
}

std::vector<EffectAnnotation> ReadAnnotations(Reader& r)
{
    std::vector<EffectAnnotation> list(r.Count(12));
    for (auto& a : list) {
        a.type = r.Str();
        a.name = r.Str();
        a.value = r.Str();
    }
    return list;
}

void WriteState(Writer& w, const EffectStateBlock& s)
{
    w.U8(uint8_t(s.kind));
    const auto& b = s.blend;
    w.U8(b.alphaToCoverageEnable);
    w.U8(b.independentBlendEnable);
    for (const auto& t : b.renderTarget) {
        w.U8(t.blendEnable);
        w.U32(t.srcBlend);
        w.U32(t.destBlend);
        w.U32(t.blendOp);
        w.U32(t.srcBlendAlpha);
        w.U32(t.destBlendAlpha);
        w.U32(t.blendOpAlpha);
        w.U8(t.renderTargetWriteMask);
    }
    const auto& d = s.depthStencil;
    w.U8(d.depthEnable);
    w.U32(d.depthWriteMask);
    w.U32(d.depthFunc);
    w.U8(d.stencilEnable);
    w.U8(d.stencilReadMask);
    w.U8(d.stencilWriteMask);
    for (const auto* f : {&d.frontFace, &d.backFace}) {
        w.U32(f->stencilFailOp);
        w.U32(f->stencilDepthFailOp);
        w.U32(f->stencilPassOp);
        w.U32(f->stencilFunc);
    }
    const auto& r = s.rasterizer;
    w.U32(r.fillMode);
    w.U32(r.cullMode);
    w.U8(r.frontCounterClockwise);
    w.U32(uint32_t(r.depthBias));
    w.F32(r.depthBiasClamp);
    w.F32(r.slopeScaledDepthBias);
    w.U8(r.depthClipEnable);
    w.U8(r.scissorEnable);
    w.U8(r.multisampleEnable);
    w.U8(r.antialiasedLineEnable);
    const auto& p = s.sampler;
    w.U32(p.filter);
    w.U32(p.addressU);
    w.U32(p.addressV);
    w.U32(p.addressW);
    w.F32(p.mipLODBias);
    w.U32(p.maxAnisotropy);
    w.U32(p.comparisonFunc);
    for (float c : p.borderColor)
        w.F32(c);
    w.F32(p.minLOD);
    w.F32(p.maxLOD);
}

EffectStateBlock ReadState(Reader& r)
{
    EffectStateBlock s;
    s.kind = StateKind(std::min<uint8_t>(r.U8(), uint8_t(StateKind::Sampler)));
    auto& b = s.blend;
    b.alphaToCoverageEnable = r.U8();
    b.independentBlendEnable = r.U8();
    for (auto& t : b.renderTarget) {
        t.blendEnable = r.U8();
        t.srcBlend = r.U32();
        t.destBlend = r.U32();
        t.blendOp = r.U32();
        t.srcBlendAlpha = r.U32();
        t.destBlendAlpha = r.U32();
        t.blendOpAlpha = r.U32();
        t.renderTargetWriteMask = r.U8();
    }
    auto& d = s.depthStencil;
    d.depthEnable = r.U8();
    d.depthWriteMask = r.U32();
    d.depthFunc = r.U32();
    d.stencilEnable = r.U8();
    d.stencilReadMask = r.U8();
    d.stencilWriteMask = r.U8();
    for (auto* f : {&d.frontFace, &d.backFace}) {
        f->stencilFailOp = r.U32();
        f->stencilDepthFailOp = r.U32();
        f->stencilPassOp = r.U32();
        f->stencilFunc = r.U32();
    }
    auto& z = s.rasterizer;
    z.fillMode = r.U32();
    z.cullMode = r.U32();
    z.frontCounterClockwise = r.U8();
    z.depthBias = int32_t(r.U32());
    z.depthBiasClamp = r.F32();
    z.slopeScaledDepthBias = r.F32();
    z.depthClipEnable = r.U8();
    z.scissorEnable = r.U8();
    z.multisampleEnable = r.U8();
    z.antialiasedLineEnable = r.U8();
    auto& p = s.sampler;
    p.filter = r.U32();
    p.addressU = r.U32();
    p.addressV = r.U32();
    p.addressW = r.U32();
    p.mipLODBias = r.F32();
    p.maxAnisotropy = r.U32();
    p.comparisonFunc = r.U32();
    for (float& c : p.borderColor)
        c = r.F32();
    p.minLOD = r.F32();
    p.maxLOD = r.F32();
    return s;
}

void WriteSignature(Writer& w, const std::vector<ReflectedSignatureElement>& list)
{
    w.U32(uint32_t(list.size()));
    for (const auto& e : list) {
        w.Str(e.semanticName);
        w.U32(e.semanticIndex);
        w.U32(e.location);
        w.U32(e.locationWordOffset);
        w.U8(uint8_t(e.scalar));
        w.U32(e.components);
    }
}

std::vector<ReflectedSignatureElement> ReadSignature(Reader& r)
{
    std::vector<ReflectedSignatureElement> list(r.Count(21));
    for (auto& e : list) {
        e.semanticName = r.Str();
        e.semanticIndex = r.U32();
        e.location = r.U32();
        e.locationWordOffset = r.U32();
        e.scalar = ScalarType(std::min<uint8_t>(r.U8(), uint8_t(ScalarType::Double)));
        e.components = r.U32();
    }
    return list;
}

void WritePass(Writer& w, const EffectPass& p)
{
    w.Str(p.name);
    WriteAnnotations(w, p.annotations);
    for (uint32_t s = 0; s < kShaderStageCount; ++s) {
        w.U32(p.shaders[s]);
        w.U8(p.nullShader[s]);
    }
    w.Str(p.blendState);
    w.Str(p.depthStencilState);
    w.Str(p.rasterizerState);
    w.U32(p.blendStateIndex);
    w.U32(p.depthStencilStateIndex);
    w.U32(p.rasterizerStateIndex);
    w.U8(p.hasBlendState);
    w.U8(p.hasDepthStencilState);
    w.U8(p.hasRasterizerState);
    for (float f : p.blendFactor)
        w.F32(f);
    w.U32(p.sampleMask);
    w.U32(p.stencilRef);
}

EffectPass ReadPass(Reader& r)
{
    EffectPass p;
    p.name = r.Str();
    p.annotations = ReadAnnotations(r);
    for (uint32_t s = 0; s < kShaderStageCount; ++s) {
        p.shaders[s] = r.U32();
        p.nullShader[s] = r.U8();
    }
    p.blendState = r.Str();
    p.depthStencilState = r.Str();
    p.rasterizerState = r.Str();
    p.blendStateIndex = r.U32();
    p.depthStencilStateIndex = r.U32();
    p.rasterizerStateIndex = r.U32();
    p.hasBlendState = r.U8();
    p.hasDepthStencilState = r.U8();
    p.hasRasterizerState = r.U8();
    for (float& f : p.blendFactor)
        f = r.F32();
    p.sampleMask = r.U32();
    p.stencilRef = r.U32();
    return p;
}

// Indices between the tables must point inside them (kNone where allowed).
bool IndicesValid(const EffectDescription& e)
{
    auto in = [](uint32_t i, size_t n, bool noneAllowed) { return (noneAllowed && i == kNone) || i < n; };
    for (const auto& v : e.variables) {
        if (!in(v.constantBuffer, e.constantBuffers.size(), true) || !in(v.firstState, e.stateBlocks.size(), true))
            return false;
        if (v.firstState != kNone && uint64_t(v.firstState) + std::max(v.elements, 1u) > e.stateBlocks.size())
            return false;
    }
    for (const auto& b : e.constantBuffers) {
        if (!in(b.variable, e.variables.size(), true))
            return false;
        for (uint32_t m : b.members)
            if (!in(m, e.variables.size(), false))
                return false;
    }
    for (const auto& s : e.shaders) {
        if (uint32_t(s.stage) >= kShaderStageCount)
            return false;
        for (const auto& b : s.bindings)
            if (!in(b.variable, e.variables.size(), true))
                return false;
    }
    for (const auto& t : e.techniques)
        for (const auto& p : t.passes)
            for (uint32_t s = 0; s < kShaderStageCount; ++s)
                if (!in(p.shaders[s], e.shaders.size(), true) ||
                    (p.shaders[s] != kNone && uint32_t(e.shaders[p.shaders[s]].stage) != s))
                    return false;
    return true;
}

} // namespace

EffectContainer::Kind EffectContainer::Identify(const uint8_t* data, size_t size)
{
    if (!data || size < 4)
        return Kind::Text;
    switch (ReadU32(data)) {
    case kStoredMagic: return Kind::Stored;
    case kCompiledMagic: return Kind::Compiled;
    case kDxbcMagic: return Kind::Dxbc;
    case kEffects11Tag: return Kind::Effects11Binary;
    default: return Kind::Text;
    }
}

std::vector<uint8_t> EffectContainer::Serialize(const EffectDescription& e)
{
    Writer w;
    w.U32(kCompiledMagic);
    w.U32(kCompiledVersion);
    w.U32(uint32_t(e.variables.size()));
    for (const auto& v : e.variables) {
        w.Str(v.name);
        w.Str(v.semantic);
        w.Str(v.typeName);
        w.U8(uint8_t(v.varClass));
        w.U8(uint8_t(v.scalar));
        w.U32(v.rows);
        w.U32(v.columns);
        w.U8(v.rowMajor);
        w.U32(v.elements);
        w.U32(v.constantBuffer);
        w.U32(v.offset);
        w.U32(v.size);
        w.U32(v.registerIndex);
        w.U32(v.firstState);
        WriteAnnotations(w, v.annotations);
        w.Bytes(v.initialValue);
        w.Str(v.stringValue);
    }
    w.U32(uint32_t(e.constantBuffers.size()));
    for (const auto& b : e.constantBuffers) {
        w.Str(b.name);
        w.U32(b.size);
        w.U32(b.registerIndex);
        w.U32(b.variable);
        w.U32(uint32_t(b.members.size()));
        for (uint32_t m : b.members)
            w.U32(m);
    }
    w.U32(uint32_t(e.stateBlocks.size()));
    for (const auto& s : e.stateBlocks)
        WriteState(w, s);
    w.U32(uint32_t(e.shaders.size()));
    for (const auto& s : e.shaders) {
        w.U8(uint8_t(s.stage));
        w.Str(s.profile);
        w.Str(s.function);
        w.Str(s.arguments);
        w.Str(s.entryPoint);
        w.U32(uint32_t(s.spirv.size()));
        for (uint32_t word : s.spirv)
            w.U32(word);
        w.U32(uint32_t(s.bindings.size()));
        for (const auto& b : s.bindings) {
            w.Str(b.name);
            w.U8(uint8_t(b.kind));
            w.U32(b.set);
            w.U32(b.binding);
            w.U32(b.arraySize);
            w.U32(b.bindingWordOffset);
            w.U32(b.imageFormat);
            w.U32(b.imageFormatWordOffset);
            w.U32(b.variable);
            w.U8(b.readOnly);
        }
        w.U32(uint32_t(s.uniformBuffers.size()));
        for (const auto& u : s.uniformBuffers) {
            w.Str(u.name);
            w.U32(u.binding);
            w.U32(u.size);
            w.U32(uint32_t(u.members.size()));
            for (const auto& m : u.members) {
                w.Str(m.name);
                w.U32(m.offset);
                w.U32(m.size);
            }
        }
        WriteSignature(w, s.inputs);
        WriteSignature(w, s.outputs);
        for (uint32_t g : s.threadGroupSize)
            w.U32(g);
    }
    w.U32(uint32_t(e.techniques.size()));
    for (const auto& t : e.techniques) {
        w.Str(t.name);
        WriteAnnotations(w, t.annotations);
        w.U32(uint32_t(t.passes.size()));
        for (const auto& p : t.passes)
            WritePass(w, p);
    }
    return std::move(w.out);
}

bool EffectContainer::Deserialize(const uint8_t* data, size_t size, EffectDescription& effect, std::string& error)
{
    effect = EffectDescription();
    Reader r(data, size);
    if (r.U32() != kCompiledMagic || r.U32() != kCompiledVersion) {
        error = "not a compiled effect of this version";
        return false;
    }
    EffectDescription e;
    e.variables.resize(r.Count(40));
    for (auto& v : e.variables) {
        v.name = r.Str();
        v.semantic = r.Str();
        v.typeName = r.Str();
        v.varClass = VariableClass(std::min<uint8_t>(r.U8(), uint8_t(VariableClass::ConstantBuffer)));
        v.scalar = ScalarType(std::min<uint8_t>(r.U8(), uint8_t(ScalarType::Double)));
        v.rows = r.U32();
        v.columns = r.U32();
        v.rowMajor = r.U8();
        v.elements = r.U32();
        v.constantBuffer = r.U32();
        v.offset = r.U32();
        v.size = r.U32();
        v.registerIndex = r.U32();
        v.firstState = r.U32();
        v.annotations = ReadAnnotations(r);
        v.initialValue = r.Bytes();
        v.stringValue = r.Str();
    }
    e.constantBuffers.resize(r.Count(20));
    for (auto& b : e.constantBuffers) {
        b.name = r.Str();
        b.size = r.U32();
        b.registerIndex = r.U32();
        b.variable = r.U32();
        b.members.resize(r.Count(4));
        for (auto& m : b.members)
            m = r.U32();
    }
    e.stateBlocks.resize(r.Count(100));
    for (auto& s : e.stateBlocks)
        s = ReadState(r);
    e.shaders.resize(r.Count(40));
    for (auto& s : e.shaders) {
        s.stage = ShaderStage(std::min<uint8_t>(r.U8(), uint8_t(ShaderStage::Count)));
        s.profile = r.Str();
        s.function = r.Str();
        s.arguments = r.Str();
        s.entryPoint = r.Str();
        s.spirv.resize(r.Count(4));
        for (auto& word : s.spirv)
            word = r.U32();
        s.bindings.resize(r.Count(34));
        for (auto& b : s.bindings) {
            b.name = r.Str();
            b.kind = ResourceKind(std::min<uint8_t>(r.U8(), uint8_t(ResourceKind::StorageBuffer)));
            b.set = r.U32();
            b.binding = r.U32();
            b.arraySize = r.U32();
            b.bindingWordOffset = r.U32();
            b.imageFormat = r.U32();
            b.imageFormatWordOffset = r.U32();
            b.variable = r.U32();
            b.readOnly = r.U8();
        }
        s.uniformBuffers.resize(r.Count(16));
        for (auto& u : s.uniformBuffers) {
            u.name = r.Str();
            u.binding = r.U32();
            u.size = r.U32();
            u.members.resize(r.Count(12));
            for (auto& m : u.members) {
                m.name = r.Str();
                m.offset = r.U32();
                m.size = r.U32();
            }
        }
        s.inputs = ReadSignature(r);
        s.outputs = ReadSignature(r);
        for (uint32_t& g : s.threadGroupSize)
            g = r.U32();
        // Patch offsets must lie inside the module.
        for (const auto& b : s.bindings)
            if (b.bindingWordOffset >= s.spirv.size() || b.imageFormatWordOffset >= s.spirv.size())
                r.ok = false;
        for (const auto* list : {&s.inputs, &s.outputs})
            for (const auto& el : *list)
                if (el.locationWordOffset >= s.spirv.size())
                    r.ok = false;
    }
    e.techniques.resize(r.Count(12));
    for (auto& t : e.techniques) {
        t.name = r.Str();
        t.annotations = ReadAnnotations(r);
        t.passes.resize(r.Count(60));
        for (auto& p : t.passes)
            p = ReadPass(r);
    }
    if (!r.ok || !r.AtEnd() || !IndicesValid(e)) {
        error = "compiled effect is truncated or corrupt";
        return false;
    }
    effect = std::move(e);
    return true;
}

bool EffectContainer::Pack(const std::vector<uint8_t>& unpacked, std::vector<uint8_t>& stored)
{
    stored.clear();
    const uint64_t bound = unpacked.size() + unpacked.size() / 255 + 16;
    if (bound + 9 > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    stored.resize(8 + bound + 1);
    int32_t n = Core::Lz4Compress(unpacked.data(), int32_t(unpacked.size()), stored.data() + 8, int32_t(bound));
    if (n <= 0 && !unpacked.empty())
        return false;
    uint32_t header[2] = {kStoredMagic, uint32_t(unpacked.size())};
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            stored[4 * i + b] = uint8_t(header[i] >> (8 * b));
    stored.resize(8 + size_t(n) + 1);
    stored.back() = 0;
    return true;
}

bool EffectContainer::Unpack(const uint8_t* data, size_t size, std::vector<uint8_t>& unpacked, std::string& error)
{
    unpacked.clear();
    if (!data || size < 9 || ReadU32(data) != kStoredMagic) {
        error = "not a stored effect";
        return false;
    }
    const uint64_t n = ReadU32(data + 4);
    const uint64_t compressed = size - 9;  // the trailing zero is not part of the data
    if (n > compressed * kMaxLz4Ratio + kUnpackSlack || n + kUnpackSlack > uint64_t(std::numeric_limits<int32_t>::max()) ||
        compressed > uint64_t(std::numeric_limits<int32_t>::max())) {
        error = "decompress failed: the unpacked size " + std::to_string(n) + " does not fit the data";
        return false;
    }
    std::vector<uint8_t> buffer(size_t(n + kUnpackSlack), 0);
    int32_t got = Core::Lz4Decompress(data + 8, int32_t(compressed), buffer.data(), int32_t(buffer.size()));
    if (got < 0 || uint64_t(got) != n) {
        error = "decompress failed.";
        return false;
    }
    buffer.resize(size_t(n));
    unpacked = std::move(buffer);
    return true;
}

bool EffectContainer::Load(std::string_view name, const uint8_t* data, size_t size, const ShaderMacro* macros,
                           EffectInclude* include, EffectDescription& effect, std::string& errors)
{
    effect = EffectDescription();
    errors.clear();
    std::vector<uint8_t> unpacked;
    Kind kind = Identify(data, size);
    if (kind == Kind::Stored) {
        if (!Unpack(data, size, unpacked, errors)) {
            VM_WARNING << "Effect " << name << ": " << errors;
            return false;
        }
        data = unpacked.data();
        size = unpacked.size();
        kind = Identify(data, size);
        if (kind == Kind::Stored)
            kind = Kind::Text;  // no nesting: a second magic is just bytes
    }
    switch (kind) {
    case Kind::Dxbc:
    case Kind::Effects11Binary:
        errors = "Direct3D compiled code cannot run here; the effect must be HLSL text or compiled by this player.";
        VM_WARNING << "Effect " << name << ": " << errors;
        return false;
    case Kind::Compiled:
        if (!Deserialize(data, size, effect, errors)) {
            VM_WARNING << "Effect " << name << ": " << errors;
            return false;
        }
        return true;
    default:
        break;
    }
    if (!data || size == 0) {
        errors = "invalid data";
        return false;
    }
    // Text ends at its first NUL, as C text does.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    std::string preprocessed;
    if (!EffectPreprocessor::Preprocess(name, text, macros, include, preprocessed, errors))
        return false;
    return EffectCompiler::Compile(name, preprocessed, effect, errors);
}

} // namespace Vellamorph::Platform
