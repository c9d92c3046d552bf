#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Vellamorph-D3D11/DrawTexturedQuad.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Vellamorph::D3D11 {
namespace {

// The effect text compiles through the GPU layer's effect compiler with every technique
// the drawer selects by name.
TEST(DrawTexturedQuadEffect, CompilesWithEveryTechnique)
{
    std::string text, errors;
    ASSERT_TRUE(Platform::EffectPreprocessor::Preprocess("DrawTexturedQuadShader", DrawTexturedQuad::GetEffectText(),
                                                         nullptr, nullptr, text, errors))
        << errors;
    Platform::EffectDescription effect;
    ASSERT_TRUE(Platform::EffectCompiler::Compile("DrawTexturedQuadShader", text, effect, errors)) << errors;
    std::set<std::string> names;
    for (const auto& technique : effect.techniques) {
        names.insert(technique.name);
        EXPECT_EQ(technique.passes.size(), 1u) << technique.name;
    }
    for (const char* wanted :
         {"RenderQuadPoint", "RenderQuadLinear", "RenderQuadBicubic", "RenderQuadTransformPoint", "RenderRectPoint",
          "RenderClearAlphaQuad", "RenderUntexturedQuadBlend", "RenderRectUntextured", "RenderQuadGammaToLinear",
          "RenderQuadLinearToGamma", "RenderQuadGammaToACEScg", "RenderQuadLinearToACEScg", "RenderQuadACESToLinear",
          "RenderQuadACESToGamma", "RenderQuadSRGBGammaToColourSpace", "RenderQuadSRGBLinearToColourSpace",
          "RenderQuadACEScgToColourSpaceTonemapped"})
        EXPECT_EQ(names.count(wanted), 1u) << wanted;
    for (const char* semantic : {"TEXTUREMAP", "TRANSFORM", "SCALE", "OFFSET", "BORDERCOLOUR", "QUADCOLOUR",
                                 "OUTPUTALPHAASRGB", "OUTPUTCOLOURSPACE", "SOURCERECT", "DESTRECT", "FLIPXUV", "FLIPYUV"})
        EXPECT_NE(effect.FindVariableBySemantic(semantic), Platform::kNone) << semantic;
}

struct Choice {
    int32_t source;
    uint32_t destination;
    const char* technique;
};

class ConversionTechniqueTest : public ::testing::TestWithParam<Choice> {};

TEST_P(ConversionTechniqueTest, ByTheSourceAndDestinationSpaces)
{
    EXPECT_STREQ(DrawTexturedQuad::GetConversionTechnique(GetParam().source, GetParam().destination),
                 GetParam().technique);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ConversionTechniqueTest,
    ::testing::Values(Choice{0, 0, "RenderQuadPoint"}, Choice{0, 1, "RenderQuadGammaToLinear"},
                      Choice{0, 2, "RenderQuadGammaToACEScg"}, Choice{0, 5, "RenderQuadSRGBGammaToColourSpace"},
                      Choice{1, 0, "RenderQuadLinearToGamma"}, Choice{1, 1, "RenderQuadPoint"},
                      Choice{1, 2, "RenderQuadLinearToACEScg"}, Choice{1, 9, "RenderQuadSRGBLinearToColourSpace"},
                      Choice{2, 0, "RenderQuadACESToGamma"}, Choice{2, 1, "RenderQuadACESToLinear"},
                      Choice{2, 2, "RenderQuadPoint"}, Choice{2, 3, "RenderQuadACEScgToColourSpaceTonemapped"},
                      Choice{3, 0, "RenderQuadPoint"}, Choice{-1, 1, "RenderQuadPoint"}),
    [](const auto& info) {
        const std::string source = info.param.source < 0 ? "Unknown" : std::to_string(info.param.source);
        return "From" + source + "To" + std::to_string(info.param.destination);
    });

} // namespace
} // namespace Vellamorph::D3D11
