#include "EffectTestSupport.h"

#include "Platform/GPU/EffectParser.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Vellamorph;
using namespace Vellamorph::Platform;

namespace {

size_t LineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> f(bytes.size() / 4);
    if (!f.empty())
        memcpy(f.data(), bytes.data(), f.size() * 4);
    return f;
}

struct Parsed {
    bool ok = false;
    EffectDescription effect;
    ParsedEffect parsed;
    std::string errors;
};

Parsed Parse(const std::string& text)
{
    Parsed p;
    p.ok = EffectParser::Parse("t.fx", text, p.effect, p.parsed, p.errors);
    return p;
}

} // namespace

TEST(EffectParser, BlankedTextKeepsEveryLine)
{
    std::string text = TestSupport::ReadTestFile("StateBlocks.fx");
    std::string preprocessed, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("StateBlocks.fx", text, nullptr, nullptr, preprocessed, errors));
    Parsed p = Parse(preprocessed);
    ASSERT_TRUE(p.ok) << p.errors;
    EXPECT_EQ(LineCount(p.parsed.text), LineCount(preprocessed));
    for (const char* gone : {"technique11", "BlendState", "DepthStencilState", "RasterizerState", "DRAWCOLOUR", "UIName",
                             "CompileShader", "MIN_MAG_MIP_LINEAR", "float4x4 WorldViewProj"})
        EXPECT_EQ(p.parsed.text.find(gone), std::string::npos) << gone;
    EXPECT_NE(p.parsed.text.find("Texture2D<float4> ColourTexture : register(t1);"), std::string::npos) << p.parsed.text;
    EXPECT_NE(p.parsed.text.find("SamplerState PointSamplers[2] : register(s"), std::string::npos);
    // The functions stay where they were.
    EXPECT_NE(p.parsed.text.find("VSOut VS(float3 pos : POSITION"), std::string::npos);
    EXPECT_EQ(p.parsed.globalsBlock.find('\n'), std::string::npos);
    EXPECT_NE(p.parsed.globalsBlock.find("float4 DrawColour : packoffset(c4)"), std::string::npos) << p.parsed.globalsBlock;
    EXPECT_NE(p.parsed.globalsBlock.find("float2 Offset : packoffset(c5.y)"), std::string::npos);
}

TEST(EffectParser, FunctionsForGeneratedEntryPoints)
{
    Parsed p = Parse("[numthreads(8, 8, 1)]\nvoid CS(uint3 id : SV_DispatchThreadID, uniform int mode) {}\n"
                     "float4 PS(in float2 uv : TEXCOORD0, uniform bool flag = false) : SV_Target { return 0; }\n");
    ASSERT_TRUE(p.ok) << p.errors;
    const EffectFunction* cs = p.parsed.FindFunction("CS");
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->attributes, "[numthreads(8, 8, 1)]");
    EXPECT_EQ(cs->returnType, "void");
    ASSERT_EQ(cs->params.size(), 2u);
    EXPECT_EQ(cs->params[0].name, "id");
    EXPECT_FALSE(cs->params[0].isUniform);
    EXPECT_EQ(cs->params[1].name, "mode");
    EXPECT_TRUE(cs->params[1].isUniform);
    const EffectFunction* ps = p.parsed.FindFunction("PS");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->semantic, "SV_Target");
    EXPECT_EQ(ps->params[0].text, "in float2 uv : TEXCOORD0");
    EXPECT_EQ(ps->params[1].name, "flag");
}

TEST(EffectParser, InitialValuesInD3DMemoryOrder)
{
    Parsed p = Parse("float2x2 M = {1, 2, 3, 4};\n"
                     "row_major float2x2 R = float2x2(1, 2, 3, 4);\n"
                     "float A[2] = {5, -6};\n"
                     "float3 Splat = 2;\n"
                     "bool Flag = true;\n"
                     "uint Mask = 0xFFu;\n"
                     "float NotLiteral = sin(1);\n"
                     "string Title = \"Hello\";\n");
    ASSERT_TRUE(p.ok) << p.errors;
    auto var = [&](const char* name) -> const EffectVariable& { return p.effect.variables[p.effect.FindVariableByName(name)]; };
    // Column-major: the columns are the registers.
    EXPECT_EQ(Floats(var("M").initialValue), (std::vector<float>{1, 3, 0, 0, 2, 4}));
    EXPECT_EQ(Floats(var("R").initialValue), (std::vector<float>{1, 2, 0, 0, 3, 4}));
    EXPECT_EQ(Floats(var("A").initialValue), (std::vector<float>{5, 0, 0, 0, -6}));
    EXPECT_EQ(Floats(var("Splat").initialValue), (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(var("Flag").initialValue, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(var("Mask").initialValue, (std::vector<uint8_t>{0xFF, 0, 0, 0}));
    EXPECT_TRUE(var("NotLiteral").initialValue.empty());
    EXPECT_EQ(var("Title").varClass, VariableClass::String);
    EXPECT_EQ(var("Title").stringValue, "Hello");
    EXPECT_EQ(p.parsed.text.find("Hello"), std::string::npos);
}

TEST(EffectParser, MultipleDeclaratorsAndResourceArrays)
{
    Parsed p = Parse("float a : A, b : B = 2;\nTexture2D T0, T1[3];\nTexture2D After;\n");
    ASSERT_TRUE(p.ok) << p.errors;
    const auto& v = p.effect.variables;
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v[0].semantic, "A");
    EXPECT_EQ(v[1].semantic, "B");
    EXPECT_EQ(v[1].offset, 4u);
    EXPECT_EQ(v[2].registerIndex, 1u);
    EXPECT_EQ(v[3].elements, 3u);
    EXPECT_EQ(v[3].registerIndex, 2u);
    EXPECT_EQ(v[4].registerIndex, 5u);  // after the three of T1
    EXPECT_NE(p.parsed.text.find("Texture2D T1[3] : register(t2);"), std::string::npos) << p.parsed.text;
}

TEST(EffectParser, UnknownStateAssignmentIsWarnedAndSkipped)
{
    TestSupport::LogCapture log;
    Parsed p = Parse("BlendState B\n{\n  SrcBlend[0] = SRC_COLOR;\n  Sparkle = TRUE;\n  DestBlend[0] = PURPLE;\n};\n");
    ASSERT_TRUE(p.ok) << p.errors;
    const auto& b = p.effect.stateBlocks.at(0).blend.renderTarget[0];
    EXPECT_EQ(b.srcBlend, 3u);
    EXPECT_EQ(b.destBlend, 1u);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "Effect t.fx(4): unknown state in state assignment 'Sparkle'");
    EXPECT_EQ(log.records[1].message, "Effect t.fx(5): unknown value in state assignment 'DestBlend'");
}

// Effects that must be refused with the line of the fault.
struct BadEffect {
    const char* name;
    const char* text;
    const char* error;
};

class EffectParserErrors : public ::testing::TestWithParam<BadEffect> {};

TEST_P(EffectParserErrors, RefusedWithLine)
{
    Parsed p = Parse(GetParam().text);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.errors, GetParam().error);
    EXPECT_TRUE(p.effect.techniques.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, EffectParserErrors,
    ::testing::Values(
        BadEffect{"UnclosedCompileShader", "technique11 T {\n pass { SetPixelShader(CompileShader(ps_5_0, PS()); } }",
                  "t.fx(2): error: ')' expected near ';'"},
        BadEffect{"TruncatedTechnique", "technique11 T { pass", "t.fx(1): error: '{' expected"},
        BadEffect{"ProfileOfAnotherStage", "technique11 T { pass { SetVertexShader(CompileShader(ps_5_0, PS())); } }",
                  "t.fx(1): error: profile 'ps_5_0' does not fit a vs shader near ')'"},
        BadEffect{"UnknownState", "technique11 T { pass {\n SetBlendState(Nope, float4(0, 0, 0, 0), 0); } }",
                  "t.fx(2): error: unknown state 'Nope' near 'Nope'"},
        BadEffect{"UnknownShaderVariable", "technique11 T { pass { SetVertexShader(Missing); } }",
                  "t.fx(1): error: unknown shader 'Missing' near 'Missing'"},
        BadEffect{"UnclosedAnnotation", "float x < string a = \"b\";", "t.fx(1): error: '>' expected"},
        BadEffect{"UnclosedCbuffer", "cbuffer C { float a;", "t.fx(1): error: '}' expected"},
        BadEffect{"ArraySizeNotANumber", "float a[N];", "t.fx(1): error: array size expected near 'N'"},
        BadEffect{"UnbalancedBraces", "float4 F() { return 0;", "t.fx(1): error: unbalanced '{'"},
        BadEffect{"StrayToken", "float a;\n}", "t.fx(2): error: declaration expected near '}'"},
        BadEffect{"HugeArray", "float a[100000000];", "t.fx(1): error: array size out of range near '100000000'"},
        BadEffect{"HugeArrayByDimensions", "Texture2D t[65536][2];", "t.fx(1): error: array size out of range near '2'"},
        BadEffect{"ZeroArray", "float a[0];", "t.fx(1): error: array size out of range near '0'"},
        BadEffect{"GlobalsOverflowTheBuffer", "float4 a[4000];\nfloat4 b[100];",
                  "t.fx(2): error: 'b' does not fit a constant buffer of 64 KB near ';'"},
        BadEffect{"CbufferOverflow", "cbuffer C { float4x4 m[1025]; };",
                  "t.fx(1): error: 'm' does not fit a constant buffer of 64 KB near ';'"},
        BadEffect{"HugeStateArray", "BlendState B[5000] { };", "t.fx(1): error: state array too large near '{'"},
        BadEffect{"PassWithoutKeyword", "technique11 T { P0 { } }", "t.fx(1): error: 'pass' expected near 'P0'"}),
    [](const ::testing::TestParamInfo<BadEffect>& info) { return std::string(info.param.name); });

TEST(EffectParser, EveryPrefixOfAnEffectParsesOrFailsCleanly)
{
    std::string text = TestSupport::ReadTestFile("StateBlocks.fx");
    std::string preprocessed, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("StateBlocks.fx", text, nullptr, nullptr, preprocessed, errors));
    TestSupport::LogCapture log;  // keeps the warnings of cut state blocks out of the output
    size_t failures = 0;
    for (size_t n = 0; n < preprocessed.size(); ++n) {
        Parsed p = Parse(preprocessed.substr(0, n));
        if (!p.ok) {
            ++failures;
            EXPECT_EQ(p.errors.rfind("t.fx(", 0), 0u) << n;
        } else {
            EXPECT_EQ(LineCount(p.parsed.text), LineCount(preprocessed.substr(0, n)));
        }
    }
    EXPECT_GT(failures, 0u);
}

TEST(EffectParser, RegisterNumbersCannotOverflow)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Texture2D T" + std::to_string(i) + "[65536];\n";
    Parsed p = Parse(text);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.errors, "t.fx(256): error: too many resources near ';'");
}
