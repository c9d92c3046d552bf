#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellamorph::FXApplication {
namespace {

constexpr const char* kTestDefaultPassword = "default-pw";

struct Parsed {
    explicit Parsed(const std::string& line) : args(line)
    {
        client.SetDefaultPassword(kTestDefaultPassword);
        client.Init(args);
    }
    bool Reparse() { return client.ParseCommandLine(args); }
    StartupOptions& options() { return client.GetOptions(); }

    CommandLineArgs args;
    Stagerun::Client client;
};

std::vector<int32_t> Offsets(const StartupOptions& options)
{
    return std::vector<int32_t>(options.artnetOffsetList.begin(),
                                options.artnetOffsetList.begin() + options.artnetOffsetCount);
}

TEST(ParseCommandLine, Defaults)
{
    Parsed p("x");
    const StartupOptions& o = p.options();
    EXPECT_EQ(o.title, "Tarvo Client");
    EXPECT_FALSE(o.windowed);  // the application overrides the record's own default
    EXPECT_TRUE(o.showSetupDialog);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.displayIndex, -1);
    EXPECT_TRUE(o.vsync);
    EXPECT_EQ(o.fixedViewportWidth, 256);
    EXPECT_EQ(o.fixedViewportHeight, 1024);
    EXPECT_EQ(o.artnetOffset, -1);
    EXPECT_EQ(o.forcedFPS, 30);
    EXPECT_EQ(o.ncamPort, 38860);
    EXPECT_EQ(o.hmdType, -1);
    EXPECT_EQ(o.syncInterval, 1);
    EXPECT_EQ(p.client.GetPassword(), kTestDefaultPassword);
    EXPECT_TRUE(p.client.GetLogFileName().empty());
    EXPECT_TRUE(p.Reparse());
}

TEST(ParseCommandLine, OffsetListLoopingForcedRateAndNoPassword)
{
    Parsed p("x +artnetoffsetlist 7 -3 12 +LOOPING 1 +forceFPS 24 +nopassword");
    EXPECT_EQ(Offsets(p.options()), (std::vector<int32_t>{7, -3, 12}));
    EXPECT_TRUE(p.options().looping);
    EXPECT_TRUE(p.options().forceFPS);
    EXPECT_EQ(p.options().forcedFPS, 24);
    EXPECT_EQ(p.client.GetPassword(), "");
    EXPECT_TRUE(p.Reparse());
}

TEST(ParseCommandLine, PasswordAsLastArgumentFailsAndKeepsTheDefault)
{
    Parsed p("x +width 1920 +password");
    EXPECT_EQ(p.client.GetPassword(), kTestDefaultPassword);
    EXPECT_EQ(p.options().width, 1920);
    EXPECT_FALSE(p.Reparse());
}

TEST(ParseCommandLine, PasswordIsTakenAndScrubbedFromTheArguments)
{
    Parsed p("x +password hunter2 +height 1080");
    EXPECT_EQ(p.client.GetPassword(), "hunter2");
    EXPECT_STREQ(p.args[2], "");
    EXPECT_EQ(p.options().height, 1080);
}

TEST(ParseCommandLine, UnknownHmdTypeWarnsAndKeepsTheField)
{
    TestSupport::LogCapture log;
    Parsed p("x +hmdtype vive");
    EXPECT_EQ(p.options().hmdType, -1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "Invalid HMD type specified: vive");
}

struct HmdCase {
    const char* word;
    int32_t expected;
};

class HmdType : public testing::TestWithParam<HmdCase> {};

TEST_P(HmdType, KnownWordsIgnoringCase)
{
    Parsed p(std::string("x +hmdtype ") + GetParam().word);
    EXPECT_EQ(p.options().hmdType, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Words, HmdType,
                         testing::Values(HmdCase{"openxr", 2}, HmdCase{"MReal", 3}, HmdCase{"OPENVR", 1},
                                         HmdCase{"oculus", 0}),
                         [](const testing::TestParamInfo<HmdCase>& info) { return std::string(info.param.word); });

TEST(ParseCommandLine, WindowSizeAndFlags)
{
    Parsed p("x +width 1920 +height 1080 +windowed 1 +vsync 0 +showmousecursor 5 +keyandfill 1 +headless 0");
    EXPECT_EQ(p.options().width, 1920);
    EXPECT_EQ(p.options().height, 1080);
    EXPECT_TRUE(p.options().windowed);
    EXPECT_FALSE(p.options().vsync);
    EXPECT_TRUE(p.options().showMouseCursor);
    EXPECT_TRUE(p.options().keyAndFill);
    EXPECT_FALSE(p.options().headless);
}

TEST(ParseCommandLine, NoSetupOnlyWithOne)
{
    EXPECT_TRUE(Parsed("x +nosetup 2").options().showSetupDialog);
    EXPECT_FALSE(Parsed("x +nosetup 1").options().showSetupDialog);
    EXPECT_FALSE(Parsed("x +NoSetup 1 +nosetup 2").options().showSetupDialog);
}

TEST(ParseCommandLine, NumbersReadAsAtoi)
{
    EXPECT_EQ(Parsed("x +width wide").options().width, 0);
    EXPECT_EQ(Parsed("x +width 12px").options().width, 12);
    EXPECT_EQ(Parsed("x +scene -2").options().sceneIndex, -2);
    EXPECT_EQ(Parsed("x +height +7").options().height, 7);
    EXPECT_EQ(Parsed("x +width 99999999999").options().width, INT32_MAX);
    EXPECT_EQ(Parsed("x +width -99999999999").options().width, INT32_MIN);
}

TEST(ParseCommandLine, LaterValueWinsAndOffsetListsAppend)
{
    Parsed p("x +width 100 +width 200 +artnetoffsetlist 1 2 +artnetoffsetlist 3");
    EXPECT_EQ(p.options().width, 200);
    EXPECT_EQ(Offsets(p.options()), (std::vector<int32_t>{1, 2, 3}));
}

TEST(ParseCommandLine, OffsetListKeepsThirtyTwoAndSkipsTheRest)
{
    std::string line = "x +artnetoffsetlist";
    for (int i = 0; i < 40; ++i)
        line += " " + std::to_string(i);
    line += " +scene 3";
    Parsed p(line);
    ASSERT_EQ(p.options().artnetOffsetCount, 32);
    EXPECT_EQ(p.options().artnetOffsetList[31], 31);
    EXPECT_EQ(p.options().sceneIndex, 3);
}

TEST(ParseCommandLine, OffsetListAtTheEndIsEmptyAndSucceeds)
{
    Parsed p("x +artnetoffsetlist");
    EXPECT_EQ(p.options().artnetOffsetCount, 0);
    EXPECT_TRUE(p.Reparse());
}

TEST(ParseCommandLine, TextsAndWideTexts)
{
    Parsed p("x +gpu \"Vulkan GPU\" +document /data/show.vlx +ncamserver 10.0.0.2 +ncamport 4000 "
             "+capturedevice0 cam0 +capturedevice3 cam3 +livestream rtmp://h +logfile /nonexistent-vm-folder/vm.log "
             "+machinerole 3 +monitor 2 +directshowdevice 1 +proxyreceiverport 9000 +disablendi 1 "
             "+exposecoloursascolours 1 +debug 1 +deleteSource 1 +fixedviewport 1 +fixedviewportwidth 100 "
             "+fixedviewportheight 50 +artnetoffset 4 +artnetchangeoffset 5");
    const StartupOptions& o = p.options();
    EXPECT_EQ(o.adapterName, "Vulkan GPU");
    EXPECT_EQ(o.projectPath, u"/data/show.vlx");
    EXPECT_EQ(o.ncamServer, "10.0.0.2");
    EXPECT_EQ(o.ncamPort, 4000);
    EXPECT_EQ(o.captureDevices[0], "cam0");
    EXPECT_EQ(o.captureDevices[3], "cam3");
    EXPECT_TRUE(o.liveStreamSet);
    EXPECT_EQ(o.liveStream, "rtmp://h");
    EXPECT_EQ(p.client.GetLogFileName(), "/nonexistent-vm-folder/vm.log");
    EXPECT_EQ(o.machineRole, 3);
    EXPECT_EQ(o.displayIndex, 2);
    EXPECT_EQ(o.captureDeviceIndex, 1);
    EXPECT_EQ(o.proxyReceiverPort, 9000);
    EXPECT_TRUE(o.disableNDI);
    EXPECT_TRUE(o.exposeColoursAsColours);
    EXPECT_TRUE(o.debug);
    EXPECT_TRUE(o.deleteSource);
    EXPECT_TRUE(o.fixedViewport);
    EXPECT_EQ(o.fixedViewportWidth, 100);
    EXPECT_EQ(o.fixedViewportHeight, 50);
    EXPECT_EQ(o.artnetOffset, 4);
    EXPECT_EQ(o.artnetChangeOffset, 5);
}

TEST(ParseCommandLine, EmptyLiveStreamLeavesTheFlag)
{
    Parsed p("x +livestream \"\"");
    EXPECT_FALSE(p.options().liveStreamSet);
}

TEST(ParseCommandLine, WideTextIsWidenedByteByByte)
{
    Parsed p("x +document /d/caf\xc3\xa9.zip");
    EXPECT_EQ(p.options().projectPath, std::u16string(u"/d/caf\u00c3\u00a9.zip"));
}

TEST(ParseCommandLine, AutomatedTesting)
{
    Parsed full("x +automatedtesting 120 /tmp/frames");
    EXPECT_TRUE(full.options().automatedTesting);
    EXPECT_EQ(full.options().automatedTestingValue, 120);
    EXPECT_EQ(full.options().automatedTestingFolder, u"/tmp/frames");

    Parsed noPath("x +automatedtesting 5");
    EXPECT_TRUE(noPath.options().automatedTesting);
    EXPECT_EQ(noPath.options().automatedTestingValue, 5);
    EXPECT_FALSE(noPath.Reparse());
}

TEST(ParseCommandLine, ForceFpsFlagIsSetBeforeItsNumber)
{
    Parsed p("x +forcefps");
    EXPECT_TRUE(p.options().forceFPS);
    EXPECT_EQ(p.options().forcedFPS, 30);
    EXPECT_FALSE(p.Reparse());
}

TEST(ParseCommandLine, MissingValueStopsTheRest)
{
    // "+scene" takes "+width" as its value (0) and "800" is no option.
    Parsed p("x +scene +width 800");
    EXPECT_EQ(p.options().sceneIndex, 0);
    EXPECT_EQ(p.options().width, 640);
    // A trailing empty argument is a value.
    Parsed q("x +height  ");
    EXPECT_EQ(q.options().height, 0);
    EXPECT_TRUE(q.Reparse());
}

TEST(ParseCommandLine, UnknownArgumentsAreIgnored)
{
    Parsed p("x stray +unknown 5 +width 10");
    EXPECT_EQ(p.options().width, 10);
    EXPECT_TRUE(p.Reparse());
}

} // namespace
} // namespace Vellamorph::FXApplication
