#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Settings.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vellamorph;
using namespace Vellamorph::FXBase;

namespace {

std::string Written(SaveContext& context)
{
    auto* stream = static_cast<Core::MemStream*>(context.scriptStream);
    return std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize());
}

bool Read(Settings& s, const char* name, std::vector<const char*> attributes, uint64_t build = 0)
{
    return s.ReadStreamElement(name, static_cast<int32_t>(attributes.size()), attributes.data(), build);
}

} // namespace

TEST(Settings, NewRecordWritesEveryRowWithItsDefault)
{
    Settings settings;
    SaveContext context(new Core::MemStream());
    ASSERT_TRUE(settings.SaveXml(&context));
    const std::string text = Written(context);
    EXPECT_EQ(text.rfind("\t<Settings>\r\n\t\t<Title value=\"Untitled Project\"/>\r\n", 0), 0u);
    for (const char* line :
         {"\t\t<PingPong value=\"0,30000\"/>\r\n", "\t\t<WidescreenMode value=\"12\"/>\r\n",
          "\t\t<OscSettings enabled=\"0\" address=\"127.0.0.1\" port=\"4000\" listenerport=\"9001\" transportEnabled=\"0\" />\r\n",
          "\t\t<NetworkEnabled value=\"1\" port=\"3776\"/>\r\n",
          "\t\t<PluginName value=\"Vellamorph Lightwave - DirectX 9\"/>\r\n",
          "\t\t<FrameRateLimits minRate=\"0\" maxRate=\"30\" enabled=\"0\"/>\r\n",
          "\t\t<ExposeRotationsAsDegrees enabled=\"1\"/>\r\n",
          "\t\t<NdiSettings senderEnabled=\"0\" senderName=\"Tarvo NDI Sender\" />\r\n",
          "\t\t<VideoInDevice index=\"3\" captureMethod=\"1\" name=\"\" width=\"0\" height=\"0\" fps=\"0\" />\r\n",
          "\t\t<ViewportSettings viewportGridSizeCoarse=\"0.500\" viewportGridSizeFine=\"0.050\" "
          "viewportRotationIncrementCoarseDegs=\"15.000\" viewportRotationIncrementFineDegs=\"3.750\" "
          "viewportRotationDeltaModeThresholdDegs=\"10.000\" viewportUniformHandleScale=\"0.100\"/>\r\n",
          "\t\t<MosysSettings enabled=\"0\" serverAddr=\"192.168.0.10\" port=\"8005\" />\r\n",
          "exportedUseAsio=\"0\"  >\r\n", "\t\t\t<MIDIMapDevice index=\"7\" device=\"7\" />\r\n",
          "\t\t</AudioSettings>\r\n\t</Settings>\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    for (const char* absent : {"<ProgRes", "<AuthorData", "<ViewportGuides>", "cameraNodeGUID"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(Settings, WriterChecksItsContext)
{
    TestSupport::LogCapture log;
    Settings settings;
    EXPECT_FALSE(settings.SaveXml(nullptr));
    SaveContext context(nullptr);
    EXPECT_FALSE(settings.SaveXml(&context));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].condition, "invalid saveCtx");
    EXPECT_EQ(log.records[1].condition, "invalid scriptStream");
}

struct PingPongCase {
    const char* name;
    const char* text;
    int32_t first;
    int32_t second;
};

class SettingsPingPong : public testing::TestWithParam<PingPongCase> {};

TEST_P(SettingsPingPong, TokensAtCommasSkippingEmptyOnes)
{
    Settings s;
    s.pingPong[1] = 99;
    EXPECT_TRUE(Read(s, "PingPong", {"value", GetParam().text}));
    EXPECT_EQ(s.pingPong[0], GetParam().first);
    EXPECT_EQ(s.pingPong[1], GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsPingPong,
                         testing::Values(PingPongCase{"EmptyMiddle", "5,,7", 5, 7}, PingPongCase{"One", "5", 5, 99},
                                         PingPongCase{"Two", "1,2", 1, 2}, PingPongCase{"LeadingComma", ",8", 8, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, SingleValueRowsLookOnlyAtTheFirstAttribute)
{
    Settings s;
    EXPECT_TRUE(Read(s, "KeyboardTransport", {"value", "1"}));
    EXPECT_FALSE(s.keyboardTransport);
    EXPECT_TRUE(Read(s, "keyboardtransport", {"enabled", "1"}));
    EXPECT_TRUE(s.keyboardTransport);
    EXPECT_TRUE(Read(s, "ShowSetup", {"enabled", "0", "value", "0"}));
    EXPECT_TRUE(s.showSetup);
    EXPECT_TRUE(Read(s, "Title", {"value", "Show"}));
    EXPECT_EQ(s.title, "Show");
    EXPECT_FALSE(Read(s, "NoSuchSetting", {"value", "1"}));
}

TEST(Settings, RangesOfFileModeAndLidarSensor)
{
    Settings s;
    Read(s, "ProjectFileMode", {"value", "2"});
    EXPECT_EQ(s.projectFileMode, 2);
    Read(s, "ProjectFileMode", {"value", "3"});
    Read(s, "ProjectFileMode", {"value", "-1"});
    EXPECT_EQ(s.projectFileMode, 2);
    Read(s, "UrgLidarSettings", {"sensor", "4", "serverAddr", "10.0.0.1", "port", "1"});
    for (const auto& l : s.lidars) {
        EXPECT_EQ(l.serverAddr, "");
        EXPECT_EQ(l.port, 10940);
    }
    Read(s, "UrgLidarSettings", {"sensor", "2", "serverAddr", "10.0.0.1", "port", "1"});
    EXPECT_EQ(s.lidars[2].serverAddr, "10.0.0.1");
    EXPECT_EQ(s.lidars[2].port, 1);
}

struct FrameRateCase {
    const char* name;
    const char* minRate;
    const char* maxRate;
    const char* build;
    bool enabled;
};

class SettingsFrameRate : public testing::TestWithParam<FrameRateCase> {};

TEST_P(SettingsFrameRate, OldBuildsWithoutSwitchDeriveIt)
{
    const auto& p = GetParam();
    Settings s;
    Read(s, "FrameRateLimits", {"minRate", p.minRate, "maxRate", p.maxRate}, PackBuildNumber(p.build));
    EXPECT_EQ(s.frameRateLimitsEnabled, p.enabled);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsFrameRate,
                         testing::Values(FrameRateCase{"DefaultsOld", "0", "1000", "", false},
                                         FrameRateCase{"DefaultsAtThreshold", "0", "1000", "0.9.24.230", false},
                                         FrameRateCase{"SetAtThreshold", "24", "60", "0.9.24.230", true},
                                         FrameRateCase{"SetEmptyBuild", "24", "60", "", true},
                                         FrameRateCase{"SetAfterThreshold", "24", "60", "0.9.24.231", false},
                                         FrameRateCase{"SetNewBuild", "24", "60", "10.0.0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, BuildNumbersPackSixteenBitsPerField)
{
    EXPECT_EQ(PackBuildNumber(""), 0u);
    EXPECT_EQ(PackBuildNumber("0.9.24.230"), 38656278758ull);
    EXPECT_EQ(PackBuildNumber("9.24.230"), 38656278758ull);
    EXPECT_EQ(PackBuildNumber("9.24.231"), 38656278759ull);
}

TEST(Settings, ShaderCombinationsMerge)
{
    Settings empty;
    empty.AddShaderCombinations("a_1 version_2 b");
    EXPECT_EQ(empty.shaderCombinations, "a_1 version_2 b");
    Settings some;
    some.shaderCombinations = "x_1";
    some.AddShaderCombinations("a_1 version_2 b");
    EXPECT_EQ(some.shaderCombinations, "x_1 a_1");
}

TEST(Settings, AuthorsIgnoreCaseAndAreEscapedOnWrite)
{
    Settings s;
    s.AddAuthor("Ann & Bo");
    s.AddAuthor("ANN & BO");
    ASSERT_EQ(s.authors.size(), 1u);
    SaveContext context(new Core::MemStream());
    s.SaveXml(&context);
    EXPECT_NE(Written(context).find("\t\t<AuthorData>\r\n\t\t\t<Author name=\"Ann &amp; Bo\" />\r\n\t\t</AuthorData>\r\n"),
              std::string::npos);
}

TEST(Settings, ViewportGuidesTakeFreshIdsAndCopiesOwnTheirGuides)
{
    Settings s;
    s.AddViewportGuide(new ViewportGuide{77, 10, 1});
    const int32_t id = s.viewportGuides[0]->id;
    EXPECT_NE(id, 77);
    s.AddViewportGuide(new ViewportGuide{0, 20, 0});
    EXPECT_EQ(s.viewportGuides[1]->id, id + 1);
    EXPECT_EQ(s.FindViewportGuide(20, 0), s.viewportGuides[1]);
    Settings copy = s;
    ASSERT_EQ(copy.viewportGuides.size(), 2u);
    EXPECT_NE(copy.viewportGuides[0], s.viewportGuides[0]);
    s.RemoveViewportGuide(s.viewportGuides[0]);
    EXPECT_EQ(s.viewportGuides.size(), 1u);
    EXPECT_EQ(copy.viewportGuides.size(), 2u);
}

TEST(Settings, SetDefaultsKeepsDepthCamerasAndChannels)
{
    Settings s;
    s.kinectEnabled = true;
    s.artnetTransportChannel = 9;
    s.artnetTransportEnabled = 5;
    s.title = "X";
    s.SetDefaults();
    EXPECT_TRUE(s.kinectEnabled);
    EXPECT_EQ(s.artnetTransportChannel, 9);
    EXPECT_EQ(s.artnetTransportEnabled, 0);
    EXPECT_EQ(s.title, "Untitled Project");
}
