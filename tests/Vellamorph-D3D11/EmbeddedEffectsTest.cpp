#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Vellamorph-D3D11/EmbeddedEffects.h"

#include <gtest/gtest.h>
#include <spirv-tools/libspirv.hpp>

#include <cstring>
#include <string>

namespace Vellamorph::D3D11 {
namespace {

struct EffectCase {
    const char* label;
    const char* (*source)();
    uint32_t (*length)();
    std::vector<std::string> techniques;
    std::vector<std::string> semantics;
};

class EmbeddedEffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EmbeddedEffectTest, CompilesToValidSpirvWithItsTechniquesAndVariables)
{
    const EffectCase& c = GetParam();
    const std::string text = c.source();
    EXPECT_EQ(c.length(), text.size() + 1);  // the length the compiler is given counts the zero
    std::string preprocessed, errors;
    ASSERT_TRUE(Platform::EffectPreprocessor::Preprocess(c.label, text, nullptr, nullptr, preprocessed, errors))
        << errors;
    Platform::EffectDescription effect;
    ASSERT_TRUE(Platform::EffectCompiler::Compile(c.label, preprocessed, effect, errors)) << errors;
    for (const std::string& name : c.techniques) {
        const uint32_t t = effect.FindTechnique(name);
        ASSERT_NE(t, Platform::kNone) << name;
        ASSERT_EQ(effect.techniques[t].passes.size(), 1u) << name;
        EXPECT_EQ(effect.techniques[t].passes[0].name, "p0");
    }
    EXPECT_EQ(effect.techniques.size(), c.techniques.size());
    for (const std::string& semantic : c.semantics)
        EXPECT_NE(effect.FindVariableBySemantic(semantic), Platform::kNone) << semantic;
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
    std::string log;
    tools.SetMessageConsumer(
        [&log](spv_message_level_t, const char*, const spv_position_t&, const char* m) { log += m; });
    spvtools::ValidatorOptions options;
    options.SetScalarBlockLayout(true);
    for (const Platform::EffectShader& shader : effect.shaders)
        EXPECT_TRUE(tools.Validate(shader.spirv.data(), shader.spirv.size(), options)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EmbeddedEffectTest,
    ::testing::Values(
        EffectCase{"GenerateMipsShader", GetGenerateMipsEffectSource, GetGenerateMipsEffectLength,
                   {"GenerateMipBoxFilter"},
                   {"SRCTEXTURE", "RWDSTTEXTURE", "DSTSIZE", "SRCSIZE"}},
        EffectCase{"GenerateDrawCallShader", GetGenerateDrawCallEffectSource, GetGenerateDrawCallEffectLength,
                   {"GenerateDispatch", "GenerateDispatch2", "GenerateDispatch2Literal", "GenerateDispatchRaw",
                    "GenerateDispatchMultiDimensional", "MultiplyCount", "MultiplyCountLiteral", "GenerateDraw",
                    "GenerateDraw2", "GenerateDrawRaw", "GenerateDrawIndexed", "GenerateDrawIndexedRaw",
                    "GenerateDrawInstanced", "GenerateDrawInstancedRaw", "GenerateDrawIndexedInstanced",
                    "GenerateDrawIndexedInstancedRaw", "GenerateDrawInstancedIndexCountBuffer",
                    "GenerateDrawIndexedInstancedIndexCountBuffer",
                    "GenerateDrawIndexedInstancedRawIndexCountBuffer", "DummyDispatch"},
                   {"RWDISPATCHBUFFER", "RWDATACOUNTBUFFER", "COUNTBUFFER", "COUNTBUFFER2", "RAWCOUNTBUFFER",
                    "INDEXCOUNTBUFFER", "COUNTBUFFERELEMINDEX", "ELEMENTSPERGROUP", "MAXELEMENTS", "NUMINDICES",
                    "COUNTVALUE", "INDEXCOUNTBUFFERELEMINDEX"}}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return info.param.label; });

} // namespace
} // namespace Vellamorph::D3D11
