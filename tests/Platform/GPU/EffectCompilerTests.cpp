#include "EffectTestSupport.h"

#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/SpirvPostPass.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vellamorph;
using namespace Vellamorph::Platform;

namespace {

std::string Disassemble(const std::vector<uint32_t>& words)
{
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
    std::string text;
    tools.Disassemble(words, &text, SPV_BINARY_TO_TEXT_OPTION_NO_HEADER | SPV_BINARY_TO_TEXT_OPTION_FRIENDLY_NAMES);
    return text;
}

const ReflectedBinding* FindBinding(const EffectShader& shader, const std::string& name)
{
    for (const auto& b : shader.bindings)
        if (b.name == name)
            return &b;
    return nullptr;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f = 0;
    if (offset + 4 <= bytes.size())
        memcpy(&f, &bytes[offset], 4);
    return f;
}

class StateBlocksEffect : public TestSupport::StateBlocksFixture {
protected:
    static const EffectVariable& Var(const std::string& name)
    {
        uint32_t i = effect->FindVariableByName(name);
        EXPECT_NE(i, kNone) << name;
        return effect->variables.at(i);
    }
};

} // namespace

TEST_F(StateBlocksEffect, TechniquesInOrder)
{
    ASSERT_EQ(effect->techniques.size(), 2u);
    EXPECT_EQ(effect->techniques[0].name, "Render");
    EXPECT_EQ(effect->techniques[1].name, "Comp");
    EXPECT_EQ(effect->FindTechnique("Render"), 0u);
    EXPECT_EQ(effect->FindTechnique("render"), kNone);
    ASSERT_EQ(effect->techniques[0].annotations.size(), 1u);
    EXPECT_EQ(effect->techniques[0].annotations[0].name, "Category");
    EXPECT_EQ(effect->techniques[0].annotations[0].value, "Draw");
}

TEST_F(StateBlocksEffect, FirstRenderPassHasShadersAndStates)
{
    const EffectTechnique& render = effect->techniques[0];
    ASSERT_EQ(render.passes.size(), 2u);
    const EffectPass& pass = render.passes[0];
    EXPECT_EQ(pass.name, "P0");
    ASSERT_EQ(pass.annotations.size(), 1u);
    EXPECT_EQ(pass.annotations[0].type, "int");
    EXPECT_EQ(pass.annotations[0].value, "1");
    uint32_t vs = pass.shaders[uint32_t(ShaderStage::Vertex)];
    uint32_t ps = pass.shaders[uint32_t(ShaderStage::Pixel)];
    ASSERT_NE(vs, kNone);
    ASSERT_NE(ps, kNone);
    EXPECT_EQ(effect->shaders[vs].stage, ShaderStage::Vertex);
    EXPECT_EQ(effect->shaders[vs].function, "VS");
    EXPECT_EQ(effect->shaders[ps].stage, ShaderStage::Pixel);
    EXPECT_EQ(effect->shaders[ps].arguments, "true");
    EXPECT_EQ(pass.shaders[uint32_t(ShaderStage::Geometry)], kNone);
    EXPECT_TRUE(pass.nullShader[uint32_t(ShaderStage::Geometry)]);
    EXPECT_FALSE(pass.nullShader[uint32_t(ShaderStage::Hull)]);

    EXPECT_TRUE(pass.hasBlendState);
    EXPECT_EQ(pass.blendState, "LinearBlend");
    EXPECT_FLOAT_EQ(pass.blendFactor[0], 0.1f);
    EXPECT_FLOAT_EQ(pass.blendFactor[3], 0.4f);
    EXPECT_EQ(pass.sampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(pass.depthStencilState, "NoDepth");
    EXPECT_EQ(pass.stencilRef, 7u);
    EXPECT_EQ(pass.rasterizerState, "NoCull");
}

TEST_F(StateBlocksEffect, SecondPassSetsNullBlendAndSharesTheVertexShader)
{
    const EffectPass& first = effect->techniques[0].passes[0];
    const EffectPass& second = effect->techniques[0].passes[1];
    EXPECT_EQ(second.shaders[uint32_t(ShaderStage::Vertex)], first.shaders[uint32_t(ShaderStage::Vertex)]);
    EXPECT_NE(second.shaders[uint32_t(ShaderStage::Pixel)], first.shaders[uint32_t(ShaderStage::Pixel)]);
    EXPECT_TRUE(second.hasBlendState);
    EXPECT_EQ(second.blendState, "");
    EXPECT_EQ(second.sampleMask, 0xFu);
    EXPECT_FALSE(second.hasDepthStencilState);
    EXPECT_FALSE(second.hasRasterizerState);
}

TEST_F(StateBlocksEffect, ComputeTechnique)
{
    const EffectPass& pass = effect->techniques[1].passes[0];
    uint32_t cs = pass.shaders[uint32_t(ShaderStage::Compute)];
    ASSERT_NE(cs, kNone);
    EXPECT_EQ(effect->shaders[cs].threadGroupSize[0], 8u);
    EXPECT_EQ(effect->shaders[cs].threadGroupSize[1], 1u);
    EXPECT_EQ(effect->shaders[cs].threadGroupSize[2], 1u);
}

TEST_F(StateBlocksEffect, VariablesBySemanticIgnoringCase)
{
    uint32_t i = effect->FindVariableBySemantic("drawcolour");
    ASSERT_NE(i, kNone);
    EXPECT_EQ(effect->variables[i].name, "DrawColour");
    EXPECT_EQ(effect->FindVariableBySemantic("DrawColour"), i);
    // Offset has no semantic: found by name only.
    EXPECT_EQ(effect->FindVariableBySemantic("Offset"), kNone);
    EXPECT_NE(effect->FindVariableByName("offset"), kNone);
    EXPECT_EQ(effect->FindVariableBySemantic("POINTS"), effect->FindVariableByName("Points"));
}

TEST_F(StateBlocksEffect, AnnotationsOfAVariable)
{
    const auto& v = Var("DrawColour");
    ASSERT_EQ(v.annotations.size(), 2u);
    EXPECT_EQ(v.annotations[0].type, "string");
    EXPECT_EQ(v.annotations[0].name, "UIName");
    EXPECT_EQ(v.annotations[0].value, "Colour");
    EXPECT_EQ(v.annotations[1].name, "UIMin");
    EXPECT_EQ(v.annotations[1].value, "0.0");
}

TEST_F(StateBlocksEffect, NumericGlobalsGetD3DOffsetsAndInitialValues)
{
    struct Expect {
        const char* name;
        uint32_t offset, size;
    };
    for (const Expect& e : {Expect{"WorldViewProj", 0, 64}, Expect{"DrawColour", 64, 16}, Expect{"Opacity", 80, 4},
                            Expect{"Offset", 84, 8}, Expect{"Mode", 92, 4}}) {
        const auto& v = Var(e.name);
        EXPECT_EQ(v.varClass, VariableClass::Numeric) << e.name;
        EXPECT_EQ(v.offset, e.offset) << e.name;
        EXPECT_EQ(v.size, e.size) << e.name;
        EXPECT_EQ(effect->constantBuffers[v.constantBuffer].name, "$Globals");
    }
    const auto& colour = Var("DrawColour");
    ASSERT_EQ(colour.initialValue.size(), 16u);
    EXPECT_FLOAT_EQ(FloatAt(colour.initialValue, 0), 1.0f);
    EXPECT_FLOAT_EQ(FloatAt(colour.initialValue, 4), 0.5f);
    EXPECT_FLOAT_EQ(FloatAt(colour.initialValue, 8), 0.25f);
    EXPECT_FLOAT_EQ(FloatAt(Var("Opacity").initialValue, 0), 0.75f);
    ASSERT_EQ(Var("Mode").initialValue.size(), 4u);
    int32_t mode;
    memcpy(&mode, Var("Mode").initialValue.data(), 4);
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(Var("Offset").initialValue.empty());

    const auto& globals = Var("$Globals");
    EXPECT_EQ(globals.varClass, VariableClass::ConstantBuffer);
    EXPECT_EQ(globals.size, 96u);
    // Constant buffers come after every global variable.
    EXPECT_EQ(effect->FindVariableByName("$Globals"), effect->variables.size() - 1);
}

TEST_F(StateBlocksEffect, ReflectedOffsetsMatchTheDescriptionInEveryStage)
{
    for (const auto& shader : effect->shaders) {
        ASSERT_EQ(shader.uniformBuffers.size(), 1u) << shader.function;
        const auto& ub = shader.uniformBuffers[0];
        EXPECT_EQ(ub.name, "$Globals");
        for (const auto& m : ub.members) {
            const auto& v = Var(m.name);
            EXPECT_EQ(m.offset, v.offset) << m.name;
            EXPECT_EQ(m.size, v.size) << m.name;
        }
    }
}

TEST_F(StateBlocksEffect, StateBlocksHoldD3DNumbers)
{
    uint32_t blend = effect->FindStateVariable("LinearBlend");
    ASSERT_NE(blend, kNone);
    const auto& b = effect->stateBlocks[blend];
    EXPECT_EQ(b.kind, StateKind::Blend);
    EXPECT_TRUE(b.blend.renderTarget[0].blendEnable);
    EXPECT_EQ(b.blend.renderTarget[0].srcBlend, 5u);
    EXPECT_EQ(b.blend.renderTarget[0].destBlend, 6u);
    EXPECT_EQ(b.blend.renderTarget[0].blendOp, 1u);
    EXPECT_EQ(b.blend.renderTarget[0].renderTargetWriteMask, 0xF);
    EXPECT_FALSE(b.blend.renderTarget[1].blendEnable);

    const auto& d = effect->stateBlocks[effect->FindStateVariable("NoDepth")];
    EXPECT_EQ(d.kind, StateKind::DepthStencil);
    EXPECT_FALSE(d.depthStencil.depthEnable);
    EXPECT_EQ(d.depthStencil.depthWriteMask, 0u);
    EXPECT_TRUE(d.depthStencil.stencilEnable);
    EXPECT_EQ(d.depthStencil.frontFace.stencilPassOp, 3u);
    EXPECT_EQ(d.depthStencil.backFace.stencilPassOp, 1u);

    const auto& r = effect->stateBlocks[effect->FindStateVariable("NoCull")];
    EXPECT_EQ(r.rasterizer.cullMode, 1u);
    EXPECT_TRUE(r.rasterizer.scissorEnable);
    EXPECT_EQ(r.rasterizer.fillMode, 3u);

    const auto& s = effect->stateBlocks[effect->FindStateVariable("LinearSampler")];
    EXPECT_EQ(s.kind, StateKind::Sampler);
    EXPECT_EQ(s.sampler.filter, 0x15u);
    EXPECT_EQ(s.sampler.addressU, 1u);
    EXPECT_EQ(s.sampler.addressV, 3u);
    EXPECT_EQ(s.sampler.addressW, 3u);
    EXPECT_FLOAT_EQ(s.sampler.borderColor[1], 0.5f);
    EXPECT_FLOAT_EQ(s.sampler.borderColor[2], 1.0f);
}

TEST_F(StateBlocksEffect, SamplerArrayHasOneBlockPerElement)
{
    const auto& v = Var("PointSamplers");
    EXPECT_EQ(v.elements, 2u);
    ASSERT_NE(v.firstState, kNone);
    const auto& first = effect->stateBlocks[v.firstState];
    const auto& second = effect->stateBlocks[v.firstState + 1];
    EXPECT_EQ(first.sampler.filter, 0u);
    EXPECT_EQ(first.sampler.addressU, 2u);
    EXPECT_EQ(second.sampler.filter, 0x95u);
    EXPECT_EQ(second.sampler.comparisonFunc, 4u);
}

TEST_F(StateBlocksEffect, EveryModulePassesTheValidator)
{
    ASSERT_EQ(effect->shaders.size(), 4u);
    for (const auto& shader : effect->shaders) {
        std::string log;
        EXPECT_TRUE(TestSupport::ValidSpirv(shader.spirv, log)) << shader.function << ": " << log;
        EXPECT_EQ(Disassemble(shader.spirv).find("hlsl_functionality1"), std::string::npos);
    }
}

TEST_F(StateBlocksEffect, LiteralArgumentsCompileThroughWrapperEntryPoints)
{
    const auto& tinted = effect->shaders[effect->techniques[0].passes[0].shaders[uint32_t(ShaderStage::Pixel)]];
    const auto& plain = effect->shaders[effect->techniques[0].passes[1].shaders[uint32_t(ShaderStage::Pixel)]];
    EXPECT_NE(tinted.entryPoint, "PS");
    EXPECT_NE(tinted.entryPoint, plain.entryPoint);
    EXPECT_NE(Disassemble(tinted.spirv).find("OpEntryPoint Fragment %" + tinted.entryPoint + " \"" + tinted.entryPoint),
              std::string::npos);
    // Only the tinted variant reads the tint buffer.
    EXPECT_NE(FindBinding(tinted, "Tint"), nullptr);
    EXPECT_EQ(FindBinding(plain, "Tint"), nullptr);
}

TEST_F(StateBlocksEffect, EachVariableKeepsOneBindingInEveryStage)
{
    for (const auto& shader : effect->shaders)
        for (const auto& b : shader.bindings) {
            ASSERT_NE(b.variable, kNone) << b.name;
            EXPECT_EQ(b.binding, effect->variables[b.variable].registerIndex) << b.name;
            EXPECT_EQ(b.set, 0u);
            EXPECT_EQ(shader.spirv.at(b.bindingWordOffset), b.binding) << b.name;
        }
    // The texture is read by the pixel shaders only, at the binding its variable names.
    const auto& vs = effect->shaders[effect->techniques[0].passes[0].shaders[uint32_t(ShaderStage::Vertex)]];
    const auto& ps = effect->shaders[effect->techniques[0].passes[0].shaders[uint32_t(ShaderStage::Pixel)]];
    EXPECT_EQ(FindBinding(vs, "ColourTexture"), nullptr);
    ASSERT_NE(FindBinding(ps, "ColourTexture"), nullptr);
    EXPECT_EQ(FindBinding(ps, "ColourTexture")->binding, Var("ColourTexture").registerIndex);
    EXPECT_EQ(FindBinding(ps, "ColourTexture")->kind, ResourceKind::SampledImage);
    EXPECT_EQ(FindBinding(ps, "LinearSampler")->kind, ResourceKind::Sampler);
}

TEST_F(StateBlocksEffect, VertexInputSignatureBySemantic)
{
    const auto& vs = effect->shaders[effect->techniques[0].passes[0].shaders[uint32_t(ShaderStage::Vertex)]];
    ASSERT_EQ(vs.inputs.size(), 2u);
    EXPECT_EQ(vs.inputs[0].semanticName, "POSITION");
    EXPECT_EQ(vs.inputs[0].semanticIndex, 0u);
    EXPECT_EQ(vs.inputs[0].location, 0u);
    EXPECT_EQ(vs.inputs[0].components, 3u);
    EXPECT_EQ(vs.inputs[1].semanticName, "TEXCOORD");
    EXPECT_EQ(vs.inputs[1].components, 2u);
    EXPECT_EQ(vs.spirv.at(vs.inputs[1].locationWordOffset), vs.inputs[1].location);
    ASSERT_EQ(vs.outputs.size(), 1u);
    EXPECT_EQ(vs.outputs[0].semanticName, "TEXCOORD");
}

TEST_F(StateBlocksEffect, StructuredBufferOfFloat3IsTight)
{
    const auto& cs = effect->shaders[effect->techniques[1].passes[0].shaders[uint32_t(ShaderStage::Compute)]];
    std::string text = Disassemble(cs.spirv);
    EXPECT_NE(text.find("ArrayStride 12"), std::string::npos) << text;
    EXPECT_EQ(text.find("ArrayStride 16"), std::string::npos);
}

TEST(EffectCompiler, ConstantBufferMembersReflectAtD3DOffsets)
{
    const char* text = "cbuffer C { float a; float2 b; };\n"
                       "float4 PS() : SV_Target { return float4(a, b, 1); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("cb.fx", text, effect, errors)) << errors;
    ASSERT_EQ(effect.shaders.size(), 1u);
    ASSERT_EQ(effect.shaders[0].uniformBuffers.size(), 1u);
    const auto& ub = effect.shaders[0].uniformBuffers[0];
    EXPECT_EQ(ub.name, "C");
    ASSERT_EQ(ub.members.size(), 2u);
    EXPECT_EQ(ub.members[1].name, "b");
    EXPECT_EQ(ub.members[1].offset, 4u);
    EXPECT_EQ(effect.variables[effect.FindVariableByName("b")].offset, 4u);
    uint32_t c = effect.FindVariableByName("C");
    ASSERT_NE(c, kNone);
    EXPECT_EQ(effect.variables[c].varClass, VariableClass::ConstantBuffer);
    EXPECT_EQ(effect.variables[c].size, 16u);
}

// D3D packing: declarations, the member asked about, an expression reading it, its offset
// and size.
struct PackingCase {
    const char* name;
    const char* declarations;
    const char* member;
    const char* read;
    uint32_t offset;
    uint32_t size;
};

class D3DPacking : public ::testing::TestWithParam<PackingCase> {};

TEST_P(D3DPacking, OffsetsMatchInDescriptionAndCode)
{
    const PackingCase& c = GetParam();
    for (bool inCbuffer : {false, true}) {
        std::string text = inCbuffer ? std::string("cbuffer P { ") + c.declarations + " };\n" : std::string(c.declarations) + "\n";
        text += std::string("float4 PS() : SV_Target { return float4(") + c.read + ", 0, 0, 1); }\n" +
                "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
        EffectDescription effect;
        std::string errors;
        ASSERT_TRUE(TestSupport::CompileEffectText("pack.fx", text, effect, errors)) << errors << text;
        const auto& v = effect.variables[effect.FindVariableByName(c.member)];
        EXPECT_EQ(v.offset, c.offset) << inCbuffer;
        EXPECT_EQ(v.size, c.size) << inCbuffer;
        ASSERT_EQ(effect.shaders[0].uniformBuffers.size(), 1u);
        bool found = false;
        for (const auto& m : effect.shaders[0].uniformBuffers[0].members)
            if (m.name == c.member) {
                found = true;
                EXPECT_EQ(m.offset, c.offset) << inCbuffer;
            }
        EXPECT_TRUE(found);
        std::string log;
        EXPECT_TRUE(TestSupport::ValidSpirv(effect.shaders[0].spirv, log)) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, D3DPacking,
    ::testing::Values(PackingCase{"Float3AfterFloat", "float a; float3 b;", "b", "b.x", 4, 12},
                      PackingCase{"Float3AfterFloat2", "float2 a; float3 b;", "b", "b.x", 16, 12},
                      PackingCase{"Float2AfterFloat3", "float3 a; float2 b;", "b", "b.x", 16, 8},
                      PackingCase{"FloatAfterFloat3", "float3 a; float b;", "b", "b", 12, 4},
                      PackingCase{"ArrayStartsARegister", "float a; float b[3];", "b", "b[2]", 16, 36},
                      PackingCase{"AfterArrayPacksIntoLast", "float b[2]; float c;", "c", "c", 20, 4},
                      PackingCase{"MatrixStartsARegister", "float a; float4x4 m;", "m", "m[0][0]", 16, 64},
                      PackingCase{"Float3x3", "float a; float3x3 m;", "m", "m[0][0]", 16, 44},
                      PackingCase{"RowMajor3x2", "float a; row_major float3x2 m;", "m", "m[0][0]", 16, 40},
                      PackingCase{"ColumnMajor3x2", "float a; float3x2 m;", "m", "m[0][0]", 16, 28},
                      PackingCase{"IntAfterMatrix", "float3x3 m; int i;", "i", "i", 44, 4}),
    [](const ::testing::TestParamInfo<PackingCase>& info) { return std::string(info.param.name); });

TEST(EffectCompiler, CompileErrorNamesTheLineOfTheOriginalFile)
{
    const char* text = "float Gain : GAIN = 2;\n"
                       "Texture2D Tex : TEX;\n"
                       "\n"
                       "float4 PS() : SV_Target\n"
                       "{\n"
                       "    return undefinedThing * Gain;\n"
                       "}\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    EXPECT_FALSE(TestSupport::CompileEffectText("broken.fx", text, effect, errors));
    EXPECT_NE(errors.find("broken.fx:6: 'undefinedThing'"), std::string::npos) << errors;
    EXPECT_TRUE(effect.techniques.empty());
    EXPECT_TRUE(effect.variables.empty());
}

TEST(EffectCompiler, MissingEntryPointIsAnError)
{
    EffectDescription effect;
    std::string errors;
    EXPECT_FALSE(TestSupport::CompileEffectText(
        "m.fx", "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, Missing())); } }\n", effect, errors));
    EXPECT_EQ(errors, "m.fx: error: entry point 'Missing' not found\n");
}

TEST(EffectCompiler, TooManyLiteralArgumentsAreAnError)
{
    EffectDescription effect;
    std::string errors;
    EXPECT_FALSE(TestSupport::CompileEffectText(
        "a.fx",
        "float4 PS(uniform float k) : SV_Target { return k; }\n"
        "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS(1, 2))); } }\n",
        effect, errors));
    EXPECT_EQ(errors, "a.fx: error: 'PS' takes 1 literal arguments, 2 given\n");
}

TEST(EffectCompiler, ComputeResourcesAndCounters)
{
    const char* text = "struct P { float3 a; float b; float2 c; };\n"
                       "RWStructuredBuffer<P> Parts : PARTS;\n"
                       "AppendStructuredBuffer<uint> Out : OUT;\n"
                       "RWTexture2D<float4> Image : IMAGE;\n"
                       "RWByteAddressBuffer Raw : RAW;\n"
                       "StructuredBuffer<float4x4> Matrices : MATRICES;\n"
                       "[numthreads(4, 4, 1)]\n"
                       "void CS(uint3 id : SV_DispatchThreadID)\n"
                       "{\n"
                       "    Parts[id.x].c = float2(1, 2);\n"
                       "    Out.Append(id.x);\n"
                       "    Image[id.xy] = Matrices[id.x][0];\n"
                       "    Raw.Store(0, 1u);\n"
                       "}\n"
                       "technique11 C { pass { SetComputeShader(CompileShader(cs_5_0, CS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("cs.fx", text, effect, errors)) << errors;
    const auto& cs = effect.shaders.at(0);
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(cs.spirv, log)) << log;
    std::string dis = Disassemble(cs.spirv);
    // D3D's tight structure: float3 at 0, float at 12, float2 at 16, 24 bytes apart.
    EXPECT_NE(dis.find("OpMemberDecorate %P 1 Offset 12"), std::string::npos) << dis;
    EXPECT_NE(dis.find("OpMemberDecorate %P 2 Offset 16"), std::string::npos);
    EXPECT_NE(dis.find("ArrayStride 24"), std::string::npos);
    EXPECT_NE(dis.find("ArrayStride 64"), std::string::npos);

    const ReflectedBinding* image = FindBinding(cs, "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->kind, ResourceKind::StorageImage);
    EXPECT_EQ(image->imageFormat, 1u);  // Rgba32f
    EXPECT_EQ(cs.spirv.at(image->imageFormatWordOffset), 1u);
    std::vector<uint32_t> patched = cs.spirv;
    EXPECT_TRUE(PatchWord(patched, image->imageFormatWordOffset, 4));  // Rgba8
    EXPECT_NE(Disassemble(patched).find("Rgba8"), std::string::npos);
    EXPECT_FALSE(PatchWord(patched, uint32_t(patched.size()), 4));

    const ReflectedBinding* out = FindBinding(cs, "Out");
    const ReflectedBinding* counter = FindBinding(cs, "Out@count");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->kind, ResourceKind::StorageBuffer);
    EXPECT_EQ(counter->binding, out->binding + 1);
    EXPECT_EQ(cs.spirv.at(counter->bindingWordOffset), counter->binding);
    EXPECT_EQ(counter->variable, out->variable);
    EXPECT_TRUE(FindBinding(cs, "Matrices")->readOnly);
    EXPECT_EQ(FindBinding(cs, "Raw")->kind, ResourceKind::StorageBuffer);

    // All bindings distinct.
    for (size_t i = 0; i < cs.bindings.size(); ++i)
        for (size_t j = i + 1; j < cs.bindings.size(); ++j)
            EXPECT_NE(cs.bindings[i].binding, cs.bindings[j].binding) << cs.bindings[i].name << " " << cs.bindings[j].name;
}

TEST(EffectCompiler, MinMaxAndSaturateIgnoreNaN)
{
    const char* text = "float4 PS(float4 p : SV_Position) : SV_Target\n"
                       "{ return float4(max(p.x, 0.25), min(p.y, p.w), saturate(p.z), clamp(p.w, 0.1, 0.9)); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("nan.fx", text, effect, errors)) << errors;
    std::string dis = Disassemble(effect.shaders[0].spirv);
    EXPECT_NE(dis.find("NMax"), std::string::npos) << dis;
    EXPECT_NE(dis.find("NMin"), std::string::npos);
    EXPECT_NE(dis.find("NClamp"), std::string::npos);
    EXPECT_EQ(dis.find("FMax"), std::string::npos);
    EXPECT_EQ(dis.find("FMin"), std::string::npos);
    EXPECT_EQ(dis.find("FClamp"), std::string::npos);
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(effect.shaders[0].spirv, log)) << log;
}

TEST(EffectCompiler, ShaderVariablesAndFx4PassSyntax)
{
    const char* text = "float4 VS(float4 p : POSITION) : SV_Position { return p; }\n"
                       "float4 PS(uniform float k) : SV_Target { return k; }\n"
                       "VertexShader MainVS = CompileShader(vs_5_0, VS());\n"
                       "PixelShader NoPS = NULL;\n"
                       "technique10 A { pass One { SetVertexShader(MainVS); SetPixelShader(NoPS); } }\n"
                       "technique B { pass { VertexShader = compile vs_4_0 VS(); PixelShader = compile ps_4_0 PS(0.5); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("v.fx", text, effect, errors)) << errors;
    ASSERT_EQ(effect.techniques.size(), 2u);
    const auto& one = effect.techniques[0].passes[0];
    EXPECT_EQ(one.name, "One");
    ASSERT_NE(one.shaders[uint32_t(ShaderStage::Vertex)], kNone);
    EXPECT_EQ(effect.shaders[one.shaders[uint32_t(ShaderStage::Vertex)]].profile, "vs_5_0");
    EXPECT_TRUE(one.nullShader[uint32_t(ShaderStage::Pixel)]);
    const auto& b = effect.techniques[1].passes[0];
    EXPECT_EQ(b.name, "");
    ASSERT_NE(b.shaders[uint32_t(ShaderStage::Pixel)], kNone);
    EXPECT_EQ(effect.shaders[b.shaders[uint32_t(ShaderStage::Pixel)]].arguments, "0.5");
    for (const auto& s : effect.shaders) {
        std::string log;
        EXPECT_TRUE(TestSupport::ValidSpirv(s.spirv, log)) << log;
    }
}

TEST(SpirvPostPass, UnusedDepthReplacingIsRemoved)
{
    auto assemble = [](const std::string& body) {
        std::string text = "OpCapability Shader\n"
                           "OpMemoryModel Logical GLSL450\n"
                           "OpEntryPoint Fragment %main \"main\" %depth\n"
                           "OpExecutionMode %main OriginUpperLeft\n"
                           "OpExecutionMode %main DepthReplacing\n" +
                           body +
                           "%void = OpTypeVoid\n%fn = OpTypeFunction %void\n%float = OpTypeFloat 32\n"
                           "%ptr = OpTypePointer Output %float\n%depth = OpVariable %ptr Output\n"
                           "%main = OpFunction %void None %fn\n%entry = OpLabel\nOpReturn\nOpFunctionEnd\n";
        spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
        std::vector<uint32_t> words;
        EXPECT_TRUE(tools.Assemble(text, &words));
        return words;
    };
    auto plain = assemble("OpDecorate %depth Location 0\n");
    RemoveUnusedDepthReplacing(plain);
    EXPECT_EQ(Disassemble(plain).find("DepthReplacing"), std::string::npos);
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(plain, log)) << log;

    auto writesDepth = assemble("OpDecorate %depth BuiltIn FragDepth\n");
    RemoveUnusedDepthReplacing(writesDepth);
    EXPECT_NE(Disassemble(writesDepth).find("DepthReplacing"), std::string::npos);
}

TEST(SpirvPostPass, TruncatedModulesAreLeftAlone)
{
    std::vector<uint32_t> words = {0x07230203, 0x00010300, 0, 10, 0, 0x00FF0011 /* claims 255 words */, 1};
    auto copy = words;
    UseNanIgnoringMinMax(words);
    UseTightStructuredLayout(words);
    RemoveUnusedDepthReplacing(words);
    EXPECT_TRUE(TakeHlslSemantics(words).empty());
    EXPECT_EQ(words, copy);
    std::vector<uint32_t> tiny = {1, 2};
    UseTightStructuredLayout(tiny);
    EXPECT_EQ(tiny.size(), 2u);
}

TEST(EffectCompiler, EveryStageCompilesThroughWrappers)
{
    std::string text = TestSupport::ReadTestFile("AllStages.fx");
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("AllStages.fx", text, effect, errors)) << errors;
    ASSERT_EQ(effect.techniques.size(), 1u);
    const auto& pass = effect.techniques[0].passes[0];
    for (uint32_t s = 0; s < uint32_t(ShaderStage::Compute); ++s) {
        ASSERT_NE(pass.shaders[s], kNone) << ShaderStageName(ShaderStage(s));
        const auto& shader = effect.shaders[pass.shaders[s]];
        EXPECT_EQ(shader.stage, ShaderStage(s));
        std::string log;
        EXPECT_TRUE(TestSupport::ValidSpirv(shader.spirv, log)) << shader.function << ": " << log;
    }
    EXPECT_EQ(effect.shaders[pass.shaders[uint32_t(ShaderStage::Geometry)]].arguments, "2");
    EXPECT_EQ(effect.shaders[pass.shaders[uint32_t(ShaderStage::Vertex)]].arguments, "0.5, 3");
}

TEST(EffectCompiler, ErrorsAfterAnIncludeKeepTheirFileAndLine)
{
    struct OneFile : EffectInclude {
        bool Open(Type, const std::string&, const std::string&, std::string& text) override
        {
            text = "float Shared;\nfloat Helper() { return Shared; }\n";
            return true;
        }
    } include;
    const char* text = "#include \"common.fxh\"\n"
                       "float4 PS() : SV_Target\n"
                       "{\n"
                       "    return Helper() * missing;\n"
                       "}\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    std::string preprocessed, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("main.fx", text, nullptr, &include, preprocessed, errors)) << errors;
    EffectDescription effect;
    EXPECT_FALSE(EffectCompiler::Compile("main.fx", preprocessed, effect, errors));
    EXPECT_NE(errors.find("main.fx:4: 'missing'"), std::string::npos) << errors;
}

TEST(EffectCompiler, ExplicitPackOffsetsAreKept)
{
    const char* text = "cbuffer C : register(b5) { float4 a : packoffset(c2); float b : packoffset(c0.z); };\n"
                       "float4 PS() : SV_Target { return a * b; }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("p.fx", text, effect, errors)) << errors;
    EXPECT_EQ(effect.variables[effect.FindVariableByName("a")].offset, 32u);
    EXPECT_EQ(effect.variables[effect.FindVariableByName("b")].offset, 8u);
    const auto& ub = effect.shaders.at(0).uniformBuffers.at(0);
    EXPECT_EQ(ub.members.at(0).offset, 32u);
    EXPECT_EQ(ub.members.at(1).offset, 8u);
    EXPECT_EQ(effect.constantBuffers.at(0).size, 48u);
}

TEST(EffectCompiler, StructMembersKeepTheCompilersLayout)
{
    TestSupport::LogCapture log;
    const char* text = "struct Light { float3 dir; float power; };\n"
                       "cbuffer Lights { Light key; float gain; };\n"
                       "float4 PS() : SV_Target { return float4(key.dir * key.power * gain, 1); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("s.fx", text, effect, errors)) << errors;
    const auto& key = effect.variables[effect.FindVariableByName("key")];
    EXPECT_EQ(key.varClass, VariableClass::Struct);
    EXPECT_EQ(key.offset, 0u);
    EXPECT_EQ(key.size, 16u);
    EXPECT_EQ(effect.variables[effect.FindVariableByName("gain")].offset, 16u);
    EXPECT_TRUE(log.Contains("cbuffer Lights has struct members; it keeps the compiler's layout."));
}

TEST(SpirvPostPass, PixelInputsTakeTheLocationsOfVertexOutputs)
{
    const char* text = "struct VSOut { float4 pos : SV_Position; float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
                       "VSOut VS(float4 p : POSITION) { VSOut o; o.pos = p; o.colour = p; o.uv = p.xy; return o; }\n"
                       "float4 PS(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return uv.xyxy; }\n"
                       "float4 PSMissing(float3 n : NORMAL) : SV_Target { return n.xyzz; }\n"
                       "technique11 T {\n"
                       "  pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); }\n"
                       "  pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PSMissing())); }\n"
                       "}\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("link.fx", text, effect, errors)) << errors;
    const auto& vs = effect.shaders[0];
    const auto& ps = effect.shaders[1];
    ASSERT_EQ(vs.outputs.size(), 2u);
    EXPECT_EQ(vs.outputs[1].semanticName, "TEXCOORD");
    EXPECT_EQ(vs.outputs[1].location, 1u);
    ASSERT_EQ(ps.inputs.size(), 1u);
    EXPECT_EQ(ps.inputs[0].location, 0u);

    std::vector<uint32_t> linked = ps.spirv;
    ASSERT_TRUE(LinkStageLocations(vs.outputs, ps.inputs, linked, errors)) << errors;
    EXPECT_EQ(linked.at(ps.inputs[0].locationWordOffset), 1u);
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(linked, log)) << log;

    std::vector<uint32_t> missing = effect.shaders[2].spirv;
    EXPECT_FALSE(LinkStageLocations(vs.outputs, effect.shaders[2].inputs, missing, errors));
    EXPECT_EQ(errors, "no output for input NORMAL0");
}

TEST(EffectCompiler, PackMatrixPragmaChangesTheDefaultLayout)
{
    const char* text = "float a;\n"
                       "#pragma pack_matrix(row_major)\n"
                       "float3x2 r;\n"
                       "column_major float3x2 c;\n"
                       "cbuffer B { float b; float3x2 m; };\n"
                       "float4 PS() : SV_Target { return float4(a + r[2][1] + c[2][1] + b + m[2][1], 0, 0, 1); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("pm.fx", text, effect, errors)) << errors;
    auto var = [&](const char* n) -> const EffectVariable& { return effect.variables[effect.FindVariableByName(n)]; };
    EXPECT_TRUE(var("r").rowMajor);
    EXPECT_EQ(var("r").size, 40u);  // three rows of two
    EXPECT_FALSE(var("c").rowMajor);
    EXPECT_EQ(var("c").size, 28u);  // two columns of three
    EXPECT_EQ(var("c").offset, 64u);
    EXPECT_TRUE(var("m").rowMajor);
    for (const auto& ub : effect.shaders.at(0).uniformBuffers)
        for (const auto& m : ub.members)  // the reflected size counts the padding of the last row
            EXPECT_EQ(m.offset, var(m.name.c_str()).offset) << m.name;
}

TEST(EffectCompiler, StructSharedByConstantAndStructuredBufferKeepsBothLayouts)
{
    const char* text = "struct Light { float3 dir; float2 size; };\n"
                       "cbuffer C { Light key; };\n"
                       "StructuredBuffer<Light> Lights;\n"
                       "float4 PS() : SV_Target { return float4(key.size + Lights[1].size, key.dir.x, Lights[0].dir.y); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("shared.fx", text, effect, errors)) << errors;
    const auto& ps = effect.shaders.at(0);
    std::string dis = Disassemble(ps.spirv);
    // The structured buffer packs tightly (size at 12, 20 bytes apart) ...
    EXPECT_NE(dis.find("Offset 12"), std::string::npos) << dis;
    EXPECT_NE(dis.find("ArrayStride 20"), std::string::npos) << dis;
    // ... while the constant buffer's copy keeps its 16-byte rows (size at 16).
    EXPECT_NE(dis.find("Offset 16"), std::string::npos) << dis;
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(ps.spirv, log)) << log;
}

TEST(EffectCompiler, TextureReadWithTwoSamplerKindsKeepsOneBinding)
{
    const char* text = "Texture2D<float> Shadow : SHADOW;\nSamplerState Plain;\n"
                       "SamplerComparisonState Less { ComparisonFunc = LESS; Filter = COMPARISON_MIN_MAG_MIP_LINEAR; };\n"
                       "float4 PS(float4 p : SV_Position) : SV_Target\n"
                       "{ return Shadow.Sample(Plain, p.xy) + Shadow.SampleCmp(Less, p.xy, 0.5); }\n"
                       "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("cmp.fx", text, effect, errors)) << errors;
    const auto& ps = effect.shaders.at(0);
    // glslang splits the texture into a depth and a plain image: both at the variable's binding.
    uint32_t shadow = effect.FindVariableByName("Shadow");
    int images = 0;
    for (const auto& b : ps.bindings)
        if (b.name == "Shadow") {
            ++images;
            EXPECT_EQ(b.binding, effect.variables[shadow].registerIndex);
            EXPECT_EQ(b.variable, shadow);
        }
    EXPECT_EQ(images, 2);
    EXPECT_EQ(effect.stateBlocks[effect.FindStateVariable("Less")].sampler.comparisonFunc, 2u);
    std::string log;
    EXPECT_TRUE(TestSupport::ValidSpirv(ps.spirv, log)) << log;
}

TEST(EffectCompiler, CompilerMadeBlocksBindAlikeInEveryStage)
{
    TestSupport::LogCapture log;
    const char* text = "struct Tint { float4 colour; };\n"
                       "Tint Extra;\n"
                       "Texture2D OnlyInPixel;\n"
                       "SamplerState Linear;\n"
                       "float4 VS(float4 p : POSITION) : SV_Position { return p * Extra.colour; }\n"
                       "float4 PS(float4 p : SV_Position) : SV_Target { return OnlyInPixel.Sample(Linear, p.xy) * Extra.colour; }\n"
                       "technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS()));\n"
                       "                       SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    EffectDescription effect;
    std::string errors;
    ASSERT_TRUE(TestSupport::CompileEffectText("extra.fx", text, effect, errors)) << errors;
    const ReflectedBinding* inVertex = FindBinding(effect.shaders[0], "$Global");
    const ReflectedBinding* inPixel = FindBinding(effect.shaders[1], "$Global");
    ASSERT_NE(inVertex, nullptr);
    ASSERT_NE(inPixel, nullptr);
    EXPECT_EQ(inVertex->binding, inPixel->binding);
    EXPECT_EQ(effect.shaders[0].spirv.at(inVertex->bindingWordOffset), inVertex->binding);
    // Not the number of any variable of the effect.
    for (const auto& v : effect.variables) {
        if (v.registerIndex != kNone) {
            EXPECT_NE(v.registerIndex, inVertex->binding) << v.name;
        }
    }
    for (const auto& s : effect.shaders) {
        std::string validation;
        EXPECT_TRUE(TestSupport::ValidSpirv(s.spirv, validation)) << validation;
    }
    EXPECT_TRUE(log.Contains("global 'Extra' of type Tint keeps the compiler's layout."));
}
