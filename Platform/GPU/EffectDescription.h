#pragma once
// What an effect file declares, in the form the runtime consumes: techniques and passes with
// their shaders and states, state blocks with D3D11's numbers, variables with their types,
// semantics, annotations, constant-buffer places and initial values, and per compiled shader
// its SPIR-V and what reflection found in it. Built by EffectCompiler, stored by
// EffectContainer.
//
// Bindings: every resource variable and constant buffer has a register number unique in the
// effect, and every module binds it at that number in descriptor set 0, in every stage; a
// structured UAV's hidden counter ("<name>@count") binds at the number after its buffer's
// elements. A layer that packs bindings densely per pipeline patches the words that
// ReflectedBinding::bindingWordOffset names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Platform {

enum class ShaderStage : uint8_t { Vertex = 0, Hull, Domain, Geometry, Pixel, Compute, Count };
constexpr uint32_t kShaderStageCount = uint32_t(ShaderStage::Count);
// "vs", "hs", "ds", "gs", "ps", "cs" profile prefixes.
const char* ShaderStageName(ShaderStage stage);

constexpr uint32_t kNone = 0xFFFFFFFFu;

// An annotation `<type name = value;>`; value holds the literal's text (strings unquoted,
// vectors as their numbers separated by ", ").
struct EffectAnnotation {
    std::string type;
    std::string name;
    std::string value;
};

// D3D11 blend state (D3D11_BLEND / D3D11_BLEND_OP numbers). Arrays index render targets.
struct BlendTargetDesc {
    bool blendEnable = false;
    uint32_t srcBlend = 2;        // ONE
    uint32_t destBlend = 1;       // ZERO
    uint32_t blendOp = 1;         // ADD
    uint32_t srcBlendAlpha = 2;
    uint32_t destBlendAlpha = 1;
    uint32_t blendOpAlpha = 1;
    uint8_t renderTargetWriteMask = 0xF;
};
struct BlendStateDesc {
    bool alphaToCoverageEnable = false;
    bool independentBlendEnable = false;
    BlendTargetDesc renderTarget[8];
};

struct StencilOpDesc {
    uint32_t stencilFailOp = 1;       // KEEP
    uint32_t stencilDepthFailOp = 1;
    uint32_t stencilPassOp = 1;
    uint32_t stencilFunc = 8;         // ALWAYS
};
struct DepthStencilStateDesc {
    bool depthEnable = true;
    uint32_t depthWriteMask = 1;      // ALL
    uint32_t depthFunc = 2;           // LESS
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    StencilOpDesc frontFace;
    StencilOpDesc backFace;
};

struct RasterizerStateDesc {
    uint32_t fillMode = 3;            // SOLID (WIREFRAME 2)
    uint32_t cullMode = 3;            // BACK (NONE 1, FRONT 2)
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0;
    float slopeScaledDepthBias = 0;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

struct SamplerStateDesc {
    uint32_t filter = 0x15;           // MIN_MAG_MIP_LINEAR
    uint32_t addressU = 3;            // CLAMP (WRAP 1, MIRROR 2, BORDER 4, MIRROR_ONCE 5)
    uint32_t addressV = 3;
    uint32_t addressW = 3;
    float mipLODBias = 0;
    uint32_t maxAnisotropy = 16;
    uint32_t comparisonFunc = 1;      // NEVER
    float borderColor[4] = {1, 1, 1, 1};
    float minLOD = -3.402823466e+38f;
    float maxLOD = 3.402823466e+38f;
};

enum class StateKind : uint8_t { Blend = 0, DepthStencil, Rasterizer, Sampler };

// One state block element; an array variable has one per element.
struct EffectStateBlock {
    StateKind kind = StateKind::Blend;
    BlendStateDesc blend;
    DepthStencilStateDesc depthStencil;
    RasterizerStateDesc rasterizer;
    SamplerStateDesc sampler;
};

// What kind of thing a variable is, as the typed views of the runtime need it.
enum class VariableClass : uint8_t {
    Numeric = 0,      // scalar, vector or matrix (or an array of them) in a constant buffer
    Struct,           // a struct-typed value in a constant buffer
    ShaderResource,   // textures, buffers, structured and byte-address buffers
    UnorderedAccess,  // RW*, Append/Consume buffers
    Sampler,
    Blend,
    DepthStencil,
    Rasterizer,
    String,
    ConstantBuffer,   // a cbuffer / tbuffer seen as a variable
};

enum class ScalarType : uint8_t { None = 0, Float, Int, UInt, Bool, Double };

struct EffectVariable {
    std::string name;
    std::string semantic;           // as declared, empty when none; compared ignoring case
    std::string typeName;           // as declared: "float4x4", "Texture2D<float4>", "SamplerState"
    VariableClass varClass = VariableClass::Numeric;
    ScalarType scalar = ScalarType::None;
    uint32_t rows = 0;              // numeric: 1 for scalars and vectors
    uint32_t columns = 0;           // numeric: component count of a vector
    bool rowMajor = false;
    uint32_t elements = 0;          // array length, 0 when not an array
    uint32_t constantBuffer = kNone;  // index into EffectDescription::constantBuffers
    uint32_t offset = 0;            // byte offset in that buffer (D3D packing)
    uint32_t size = 0;              // bytes it covers there (arrays: padded elements, last unpadded)
    uint32_t registerIndex = kNone;   // resources and buffers: the register the rewriter gave
    uint32_t firstState = kNone;    // state variables: index into EffectDescription::stateBlocks
    std::vector<EffectAnnotation> annotations;
    std::vector<uint8_t> initialValue;  // numeric: D3D memory image of `size` bytes, else empty
    std::string stringValue;        // string variables
};

struct EffectConstantBuffer {
    std::string name;
    uint32_t size = 0;              // bytes, rounded up to 16
    uint32_t registerIndex = kNone;
    uint32_t variable = kNone;      // its own EffectVariable (class ConstantBuffer)
    std::vector<uint32_t> members;  // EffectVariable indices in declaration order
};

enum class ResourceKind : uint8_t {
    UniformBuffer = 0,
    SampledImage,      // a texture (or texel buffer) read through a sampler or Load
    StorageImage,      // RWTexture / RWBuffer
    Sampler,
    StorageBuffer,     // structured, byte-address (read or write), counter buffers
};

// One descriptor binding found in a compiled module.
struct ReflectedBinding {
    std::string name;               // the HLSL variable name; counters are "<name>@count"
    ResourceKind kind = ResourceKind::UniformBuffer;
    uint32_t set = 0;
    uint32_t binding = 0;
    uint32_t arraySize = 1;
    uint32_t bindingWordOffset = 0; // word index of the Binding decoration's value, for patching
    uint32_t imageFormat = 0;       // storage images: SPIR-V ImageFormat as compiled
    uint32_t imageFormatWordOffset = 0;  // word of that format in OpTypeImage, for patching
    uint32_t variable = kNone;      // EffectVariable index, when the name is one
    bool readOnly = false;
};

struct ReflectedMember {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;  // as SPIR-V declares it: the last row or element padded to 16
};

struct ReflectedUniformBuffer {
    std::string name;
    uint32_t binding = 0;
    uint32_t size = 0;
    std::vector<ReflectedMember> members;
};

// One vertex input or stage output, matched across stages by semantic.
struct ReflectedSignatureElement {
    std::string semanticName;       // upper case, without the index
    uint32_t semanticIndex = 0;
    uint32_t location = 0;
    uint32_t locationWordOffset = 0;  // word of the Location decoration's value, for patching
    ScalarType scalar = ScalarType::Float;
    uint32_t components = 4;
};

struct EffectShader {
    ShaderStage stage = ShaderStage::Vertex;
    std::string profile;            // "vs_5_0"
    std::string function;           // the HLSL function named in CompileShader
    std::string arguments;          // literal arguments as written, "" for none
    std::string entryPoint;         // the SPIR-V entry point (function or generated wrapper)
    std::vector<uint32_t> spirv;
    std::vector<ReflectedBinding> bindings;
    std::vector<ReflectedUniformBuffer> uniformBuffers;
    std::vector<ReflectedSignatureElement> inputs;   // vertex shader: the input signature
    std::vector<ReflectedSignatureElement> outputs;
    uint32_t threadGroupSize[3] = {0, 0, 0};         // compute
};

struct EffectPass {
    std::string name;
    std::vector<EffectAnnotation> annotations;
    // Per stage: index into EffectDescription::shaders, kNone when the pass sets no shader
    // of that stage (or sets NULL; nullShader tells which).
    uint32_t shaders[kShaderStageCount] = {kNone, kNone, kNone, kNone, kNone, kNone};
    bool nullShader[kShaderStageCount] = {};
    // State variable names as written (empty when the pass sets none) and their element.
    std::string blendState, depthStencilState, rasterizerState;
    uint32_t blendStateIndex = 0, depthStencilStateIndex = 0, rasterizerStateIndex = 0;
    bool hasBlendState = false, hasDepthStencilState = false, hasRasterizerState = false;
    float blendFactor[4] = {0, 0, 0, 0};
    uint32_t sampleMask = 0xFFFFFFFFu;
    uint32_t stencilRef = 0;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectPass> passes;
};

struct EffectDescription {
    std::vector<EffectVariable> variables;
    std::vector<EffectConstantBuffer> constantBuffers;
    std::vector<EffectStateBlock> stateBlocks;
    std::vector<EffectShader> shaders;
    std::vector<EffectTechnique> techniques;

    // First variable whose semantic equals the text ignoring case; variables without a
    // semantic are skipped. kNone when there is none.
    uint32_t FindVariableBySemantic(std::string_view semantic) const;
    // First variable whose name equals the text ignoring case.
    uint32_t FindVariableByName(std::string_view name) const;
    // First technique whose name equals the text exactly.
    uint32_t FindTechnique(std::string_view name) const;
    // Index of the state variable's first block by name (exact), kNone when there is none.
    uint32_t FindStateVariable(std::string_view name) const;
};

} // namespace Vellamorph::Platform
