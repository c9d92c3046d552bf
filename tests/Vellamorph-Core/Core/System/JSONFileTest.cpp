#include "Vellamorph-Core/Core/System/JSONFile.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vellamorph;

namespace {

TEST(JSONFile, LoadsAnObject)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("a.json", R"({"name": "x", "values": [1, 2.5]})");
    Core::JSONFile json;
    ASSERT_TRUE(json.Load(Core::Utf8ToWide(path)));
    EXPECT_EQ(json.GetObject().at("name"), "x");
    EXPECT_EQ(json.GetObject().at("values").size(), 2u);
    EXPECT_DOUBLE_EQ(json.GetObject()["values"][1].get<double>(), 2.5);
}

TEST(JSONFile, EmptyObjectLoads)
{
    TestSupport::TempFolder dir;
    Core::JSONFile json;
    ASSERT_TRUE(json.Load(Core::Utf8ToWide(dir.Write("e.json", "{}"))));
    EXPECT_TRUE(json.GetObject().is_object());
    EXPECT_TRUE(json.GetObject().empty());
}

TEST(JSONFile, TextEndsAtTheFirstNul)
{
    TestSupport::TempFolder dir;
    Core::JSONFile json;
    ASSERT_TRUE(json.Load(Core::Utf8ToWide(dir.Write("n.json", std::string("{\"a\":1}\0garbage", 15)))));
    EXPECT_EQ(json.GetText(), "{\"a\":1}");
}

TEST(JSONFile, DeepNestingParses)
{
    TestSupport::TempFolder dir;
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Core::JSONFile json;
    EXPECT_TRUE(json.Load(Core::Utf8ToWide(dir.Write("d.json", deep))));
}

TEST(JSONFile, MissingFileFailsWithoutTheParseWarning)
{
    TestSupport::LogCapture log;
    Core::JSONFile json;
    EXPECT_FALSE(json.Load(u"/no/such/file.json"));
    EXPECT_FALSE(log.Contains("Error parsing JSON file."));
}

TEST(JSONFile, FailureLeavesTheObjectEmpty)
{
    TestSupport::TempFolder dir;
    Core::JSONFile json;
    ASSERT_TRUE(json.Load(Core::Utf8ToWide(dir.Write("ok.json", R"({"k":1})"))));
    EXPECT_FALSE(json.Load(Core::Utf8ToWide(dir.Write("bad.json", "[1,2]"))));
    EXPECT_TRUE(json.GetObject().is_object());
    EXPECT_TRUE(json.GetObject().empty());
}

class JsonCorpus : public testing::TestWithParam<std::string> {};

TEST_P(JsonCorpus, FailsWithTheWarning)
{
    const std::string path = std::string(VM_TEST_DATA_DIR) + "/corpus/json/" + GetParam() + ".json";
    TestSupport::LogCapture log;
    Core::JSONFile json;
    EXPECT_FALSE(json.Load(Core::Utf8ToWide(path)));
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().message, "Error parsing JSON file.");
    EXPECT_EQ(log.records.back().level, 1);
    EXPECT_TRUE(json.GetObject().empty());
}

std::vector<std::string> JsonCorpusNames()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(VM_TEST_DATA_DIR) + "/corpus/json"))
        names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Corpus, JsonCorpus, testing::ValuesIn(JsonCorpusNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
