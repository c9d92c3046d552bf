#pragma once
// Shared helpers of the effect tests: test files, preprocess-and-compile, the SPIR-V
// validator with the layout rules the device enables, and a fixture holding StateBlocks.fx.
#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"

#include <gtest/gtest.h>
#include <spirv-tools/libspirv.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace Vellamorph::TestSupport {

inline std::string ReadTestFile(const std::string& name)
{
    std::ifstream f(std::string(VM_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool CompileEffectText(const std::string& name, const std::string& text, Platform::EffectDescription& effect,
                              std::string& errors)
{
    std::string preprocessed;
    if (!Platform::EffectPreprocessor::Preprocess(name, text, nullptr, nullptr, preprocessed, errors))
        return false;
    return Platform::EffectCompiler::Compile(name, preprocessed, effect, errors);
}

// Validates for Vulkan 1.1 (SPIR-V 1.3) with scalar block layout; messages go to log.
inline bool ValidSpirv(const std::vector<uint32_t>& words, std::string& log)
{
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
    tools.SetMessageConsumer([&log](spv_message_level_t, const char*, const spv_position_t& p, const char* m) {
        log += std::to_string(p.index) + ": " + m + "\n";
    });
    spvtools::ValidatorOptions options;
    options.SetScalarBlockLayout(true);
    return tools.Validate(words.data(), words.size(), options);
}

// Compiles StateBlocks.fx once per test suite; every test of the suite fails on a compile error.
class StateBlocksFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        effect = new Platform::EffectDescription;
        ok = CompileEffectText("StateBlocks.fx", ReadTestFile("StateBlocks.fx"), *effect, errors);
    }
    static void TearDownTestSuite()
    {
        delete effect;
        effect = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ok) << errors; }

    static inline Platform::EffectDescription* effect = nullptr;
    static inline bool ok = false;
    static inline std::string errors;
};

} // namespace Vellamorph::TestSupport
