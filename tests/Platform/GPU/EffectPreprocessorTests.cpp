#include "Platform/GPU/EffectPreprocessor.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vellamorph;
using namespace Vellamorph::Platform;

namespace {

class MapInclude : public EffectInclude {
public:
    bool Open(Type type, const std::string& fileName, const std::string& parent, std::string& text) override
    {
        requests.push_back((type == Type::Local ? "local " : "system ") + fileName + " from " + parent);
        auto it = files.find(fileName);
        if (it == files.end())
            return false;
        text = it->second;
        return true;
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

TEST(EffectPreprocessor, DefinesAreExpandedAndLinesKept)
{
    ShaderMacro macros[] = {{"SIZE", "4"}, {"EMPTY", nullptr}, {nullptr, nullptr}};
    std::string out, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("a.fx", "// comment\nfloat x[SIZE];\n#ifdef EMPTY\nfloat y;\n#endif\nfloat z;\n",
                                               macros, nullptr, out, errors))
        << errors;
    auto lines = Lines(out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "float x[4];");
    EXPECT_EQ(lines[3], "float y;");
    EXPECT_EQ(lines[5], "float z;");
}

TEST(EffectPreprocessor, IncludeCallbackGivesTheText)
{
    MapInclude include;
    include.files["common.fxh"] = "float Shared;\n";
    include.files["system.fxh"] = "float System;\n";
    std::string out, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("main.fx", "#include \"common.fxh\"\n#include <system.fxh>\nfloat Own;\n",
                                               nullptr, &include, out, errors))
        << errors;
    EXPECT_NE(out.find("float Shared;"), std::string::npos);
    EXPECT_NE(out.find("float System;"), std::string::npos);
    EXPECT_NE(out.find("float Own;"), std::string::npos);
    ASSERT_EQ(include.requests.size(), 2u);
    EXPECT_EQ(include.requests[0], "local common.fxh from main.fx");
    EXPECT_EQ(include.requests[1].substr(0, 17), "system system.fxh");
}

TEST(EffectPreprocessor, MissingIncludeFailsWithText)
{
    MapInclude include;
    std::string out, errors;
    EXPECT_FALSE(EffectPreprocessor::Preprocess("main.fx", "float a;\n#include \"missing.fxh\"\n", nullptr, &include, out,
                                                errors));
    EXPECT_NE(errors.find("missing.fxh"), std::string::npos) << errors;
    EXPECT_TRUE(out.empty());
}

TEST(EffectPreprocessor, NoCallbackMeansIncludesFail)
{
    std::string out, errors;
    EXPECT_FALSE(EffectPreprocessor::Preprocess("main.fx", "#include \"x.fxh\"\n", nullptr, nullptr, out, errors));
    EXPECT_FALSE(errors.empty());
}

TEST(EffectPreprocessor, ErrorDirectiveTextComesBackWithItsLine)
{
    std::string out, errors;
    EXPECT_FALSE(EffectPreprocessor::Preprocess("bad.fx", "float a;\n\n#error stop here\n", nullptr, nullptr, out, errors));
    EXPECT_NE(errors.find("bad.fx:3"), std::string::npos) << errors;
    EXPECT_NE(errors.find("stop here"), std::string::npos) << errors;
}

TEST(EffectPreprocessor, DefinesThatWouldAddLinesAreRefused)
{
    ShaderMacro badValue[] = {{"A", "1\n#include \"x\""}, {nullptr, nullptr}};
    ShaderMacro badName[] = {{"A B", "1"}, {nullptr, nullptr}};
    std::string out, errors;
    EXPECT_FALSE(EffectPreprocessor::Preprocess("a.fx", "float a;\n", badValue, nullptr, out, errors));
    EXPECT_EQ(errors, "Shader.Preprocess: invalid define \"A\".");
    EXPECT_FALSE(EffectPreprocessor::Preprocess("a.fx", "float a;\n", badName, nullptr, out, errors));
    EXPECT_EQ(errors, "Shader.Preprocess: invalid define \"A B\".");
}

TEST(EffectPreprocessor, MacroListAddsTheEngineDefines)
{
    ShaderMacro defines[] = {{"ONE", "1"}, {nullptr, nullptr}};
    std::vector<ShaderMacro> list;
    std::string error;
    ASSERT_TRUE(EffectPreprocessor::BuildMacroList(defines, true, list, error));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[0].name, "ONE");
    EXPECT_STREQ(list[1].name, "CS50_ENABLED");
    EXPECT_STREQ(list[1].definition, "1");
    EXPECT_STREQ(list[2].name, "WARPSIZE");
    EXPECT_STREQ(list[2].definition, "64");
    EXPECT_EQ(list[3].name, nullptr);

    ASSERT_TRUE(EffectPreprocessor::BuildMacroList(nullptr, false, list, error));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].name, "WARPSIZE");

    std::string out, errors;
    ASSERT_TRUE(EffectPreprocessor::Preprocess("a.fx", "int w = WARPSIZE;\n", list.data(), nullptr, out, errors));
    EXPECT_NE(out.find("int w = 64;"), std::string::npos);
}

TEST(EffectPreprocessor, MoreDefinesThanTheListHoldsAreRefused)
{
    std::vector<std::string> names;
    for (int i = 0; i < 260; ++i)
        names.push_back("D" + std::to_string(i));
    auto list = [&](size_t count) {
        std::vector<ShaderMacro> m;
        for (size_t i = 0; i < count; ++i)
            m.push_back({names[i].c_str(), "1"});
        m.push_back({nullptr, nullptr});
        return m;
    };
    std::vector<ShaderMacro> result;
    std::string error;
    auto fits = list(kMaxShaderMacros - 3);
    ASSERT_TRUE(EffectPreprocessor::BuildMacroList(fits.data(), true, result, error));
    EXPECT_EQ(result.size(), size_t(kMaxShaderMacros));

    TestSupport::LogCapture log;
    auto tooMany = list(kMaxShaderMacros - 2);
    EXPECT_FALSE(EffectPreprocessor::BuildMacroList(tooMany.data(), true, result, error));
    EXPECT_EQ(error, "Shader.Preprocess: too many defines, at most 253 fit.");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, error);
    EXPECT_TRUE(result.empty());
}
