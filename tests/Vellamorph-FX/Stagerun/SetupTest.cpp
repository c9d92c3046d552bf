#include "Vellamorph-FX/Stagerun/Setup.h"

#include "Platform/Audio/AudioDevices.h"
#include "Platform/Dialog/DialogModel.h"
#include "Platform/Window/Monitors.h"
#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXApplication/FakeRenderDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vellamorph::Stagerun {
namespace {

using namespace SetupControl;
using FXApplication::StartupOptions;
using Platform::DialogModel;
using TestSupport::FakeAdapter;
using TestSupport::FakeRenderDevice;
using TestSupport::LogCapture;

const FakeAdapter kIntegrated{"Intel(R) UHD Graphics 630 (0)",
                              {{"DISPLAY1", 0, 0, 2560, 1440}, {"DISPLAY2", 2560, 0, 4480, 1080}}};
const FakeAdapter kGeForce{"NVIDIA GeForce RTX 3080 (1)",
                           {{"GF-LEFT", -1920, 0, 0, 1080}, {"GF-RIGHT", 0, 0, 3840, 2160}}};

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeRenderDevice::Adapters() = {kIntegrated, kGeForce};
        device = std::make_unique<FakeRenderDevice>();
        Platform::SetSimulatedAudioDevices({"Speakers", "HDMI Audio"}, {}, {});
        Platform::SetSimulatedMonitors({{{0, 0, 2560, 1440}, 2560, 1440}, {{2560, 0, 4480, 1080}, 1920, 1080}});
        options.title = "My Show";
    }
    void TearDown() override
    {
        Platform::ClearSimulatedAudioDevices();
        Platform::ClearSimulatedMonitors();
    }
    // The dialog after initialisation.
    DialogModel& Open()
    {
        model = std::make_unique<DialogModel>(Stagerun::Setup::GetTemplate());
        setup = std::make_unique<Stagerun::Setup>(options);
        initResult = setup->OnInit(*model);
        return *model;
    }
    int32_t Press(int32_t id)
    {
        setup->OnCommand(*model, id);
        return model->HasEnded() ? model->GetEndCode() : 0;
    }
    std::vector<std::string> Items(int32_t id)
    {
        std::vector<std::string> items;
        for (int32_t i = 0; i < model->GetListCount(id); ++i)
            items.push_back(model->GetListItem(id, i));
        return items;
    }

    std::unique_ptr<FakeRenderDevice> device;
    StartupOptions options;
    std::unique_ptr<DialogModel> model;
    std::unique_ptr<Stagerun::Setup> setup;
    bool initResult = false;
};

TEST_F(SetupDialog, TemplateHasTheControlsAndTexts)
{
    const Platform::DialogTemplate& t = Stagerun::Setup::GetTemplate();
    EXPECT_EQ(t.caption, "Vellamorph Stagerun");
    EXPECT_EQ(t.font, "Tahoma");
    EXPECT_EQ(t.fontSize, 8);
    EXPECT_EQ(t.width, 275);
    EXPECT_EQ(t.height, 212);
    ASSERT_EQ(t.controls.size(), 22u);
    EXPECT_EQ(t.controls[9].id, kKeyAndFill);
    EXPECT_EQ(t.controls[9].text, "Key && Fill");
    EXPECT_EQ(t.controls[20].id, kRun);
    EXPECT_EQ(t.controls[20].kind, Platform::DialogControlKind::DefaultPushButton);
    EXPECT_EQ(t.controls[20].text, "&Run");
    EXPECT_EQ(t.controls[21].text, "E&xit");
    EXPECT_EQ(t.controls[17].x, 60);
    EXPECT_EQ(t.controls[17].width, 204);
}

TEST_F(SetupDialog, InitialisationFillsTheLists)
{
    options.windowed = false;
    options.vsync = true;
    options.syncInterval = 2;
    options.showMouseCursor = true;
    options.looping = true;
    options.noSound = false;
    options.autodetectAudio = true;
    DialogModel& d = Open();
    EXPECT_TRUE(initResult);
    EXPECT_EQ(d.GetTitle(), "My Show");
    EXPECT_EQ(Items(kAdapterList), (std::vector<std::string>{kIntegrated.name, kGeForce.name}));
    EXPECT_EQ(d.GetListSelection(kAdapterList), 1);  // the GeForce over the integrated adapter
    EXPECT_EQ(Items(kDisplayList), (std::vector<std::string>{"DISPLAY1", "DISPLAY2"}));
    EXPECT_EQ(Items(kKeyDisplayList), (std::vector<std::string>{"DISPLAY1", "DISPLAY2"}));
    EXPECT_EQ(d.GetListSelection(kDisplayList), 0);
    EXPECT_EQ(d.GetListSelection(kKeyDisplayList), 1);
    ASSERT_EQ(d.GetListCount(kResolutionList), 16);
    EXPECT_EQ(d.GetListItem(kResolutionList, 0), "<Desktop>");
    EXPECT_EQ(d.GetListItem(kResolutionList, 15), "3840x2160");
    EXPECT_EQ(d.GetListItem(kResolutionList, d.GetListSelection(kResolutionList)), "1920x1080");
    EXPECT_TRUE(d.IsChecked(kFullscreen));
    EXPECT_FALSE(d.IsChecked(kKeyAndFill));
    EXPECT_TRUE(d.IsChecked(kVSync));
    EXPECT_TRUE(d.IsChecked(kDoubleVBlank));
    EXPECT_TRUE(d.IsChecked(kShowMouseCursor));
    EXPECT_TRUE(d.IsChecked(kLooping));
    EXPECT_TRUE(d.IsChecked(kAutodetect));
    EXPECT_FALSE(d.IsChecked(kNoSound));
    EXPECT_FALSE(d.IsEnabled(kKeyDisplayList));
    EXPECT_EQ(Items(kAudioList), (std::vector<std::string>{"Speakers", "HDMI Audio"}));
    EXPECT_EQ(d.GetListSelection(kAudioList), 0);
}

struct PreselectCase {
    const char* name;
    std::vector<std::string> adapters;
    int32_t want;
};

class AdapterPreselection : public SetupDialog, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(AdapterPreselection, PrefersDiscreteMakers)
{
    FakeRenderDevice::Adapters().clear();
    for (const std::string& n : GetParam().adapters)
        FakeRenderDevice::Adapters().push_back({n, {}});
    EXPECT_EQ(Open().GetListSelection(kAdapterList), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdapterPreselection,
    ::testing::Values(PreselectCase{"GeForceSecond", {"Intel(R) Iris Xe (0)", "GeForce GTX 1060 (1)"}, 1},
                      PreselectCase{"FirstOfTwoMakers", {"Intel (0)", "AMD Radeon Pro (1)", "Quadro P4000 (2)"}, 1},
                      PreselectCase{"RadeonUpperCase", {"llvmpipe (0)", "RADEON RX 6800 (1)"}, 1},
                      PreselectCase{"NoneMatchesTakesFirst", {"llvmpipe (LLVM 15.0.6, 256 bits) (0)", "Intel (1)"}, 0},
                      PreselectCase{"NoAdapters", {}, -1}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(SetupDialog, ASingleOutputIsAlsoTheKeyDisplay)
{
    FakeRenderDevice::Adapters() = {{"GPU (0)", {{"ONLY", 0, 0, 1920, 1080}}}};
    DialogModel& d = Open();
    EXPECT_EQ(d.GetListSelection(kKeyDisplayList), 0);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.keyDisplayIndex, 0);
    EXPECT_EQ(options.displayName, "ONLY");
}

TEST_F(SetupDialog, WithoutARenderDeviceTheListsStayEmpty)
{
    device.reset();
    LogCapture log;
    DialogModel& d = Open();
    EXPECT_FALSE(initResult);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].file, "Vellamorph-FX/Stagerun/Setup");
    EXPECT_EQ(log.records[0].condition, "Core::BaseRenderDevice::GetInstance()");
    EXPECT_EQ(d.GetListCount(kAdapterList), 0);
    EXPECT_EQ(d.GetListCount(kResolutionList), 0);
    EXPECT_EQ(d.GetTitle(), "My Show");
}

TEST_F(SetupDialog, WithoutTheAudioLibraryOneEntrySaysSo)
{
    Platform::SetSimulatedAudioUnavailable();
    options.autodetectAudio = false;
    DialogModel& d = Open();
    EXPECT_EQ(Items(kAudioList), std::vector<std::string>{"Bass.dll not found - audio playback disabled"});
    EXPECT_EQ(d.GetListSelection(kAudioList), 0);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.audioDevice, 0);
}

TEST_F(SetupDialog, RunStoresTheChecksAndSelections)
{
    DialogModel& d = Open();
    d.SetChecked(kFullscreen, true);
    d.SetChecked(kVSync, false);
    d.SetChecked(kDoubleVBlank, true);
    d.SetChecked(kLooping, true);
    d.SetChecked(kShowMouseCursor, true);
    d.SetListSelection(kResolutionList, 2);  // 1280x720
    d.SetListSelection(kDisplayList, 1);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_FALSE(options.windowed);
    EXPECT_FALSE(options.vsync);
    EXPECT_EQ(options.syncInterval, 2);
    EXPECT_TRUE(options.looping);
    EXPECT_TRUE(options.showMouseCursor);
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    // Display 2 of the chosen (GeForce) adapter.
    EXPECT_EQ(options.adapterName, kGeForce.name);
    EXPECT_EQ(options.displayName, "GF-RIGHT");
    EXPECT_EQ(options.displayRect, (std::array<int32_t, 4>{0, 0, 3840, 2160}));
}

TEST_F(SetupDialog, ListPositionsApplyToTheChosenAdapter)
{
    DialogModel& d = Open();
    d.SetListSelection(kAdapterList, 0);
    d.SetListSelection(kDisplayList, 1);
    d.SetListSelection(kKeyDisplayList, 0);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.adapterName, kIntegrated.name);
    EXPECT_EQ(options.displayName, "DISPLAY2");
    EXPECT_EQ(options.keyDisplayIndex, 0);
}

struct DesktopCase {
    const char* name;
    bool windowed;
    int32_t display;
    int32_t wantWidth, wantHeight;
};

class DesktopResolution : public SetupDialog, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopResolution, TakesTheMonitorUnderTheDisplay)
{
    FakeRenderDevice::Adapters() = {kIntegrated};
    options.windowed = GetParam().windowed;
    DialogModel& d = Open();
    d.SetChecked(kFullscreen, !GetParam().windowed);
    d.SetListSelection(kResolutionList, 0);
    d.SetListSelection(kDisplayList, GetParam().display);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.width, GetParam().wantWidth);
    EXPECT_EQ(options.height, GetParam().wantHeight);
}

INSTANTIATE_TEST_SUITE_P(Table, DesktopResolution,
                         ::testing::Values(DesktopCase{"WindowedOn2560", true, 0, 2560, 1440},
                                           DesktopCase{"FullscreenOn2560", false, 0, 2560, 1440},
                                           DesktopCase{"SecondMonitor", true, 1, 1920, 1080}),
                         Vellamorph::TestSupport::NameFromLabel());

struct AudioCase {
    const char* name;
    int32_t chosen;
    bool autodetect, noSound;
    int32_t want;
};

class AudioOnRun : public SetupDialog, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioOnRun, StoresThePlaybackDevice)
{
    DialogModel& d = Open();
    d.SetListSelection(kAudioList, GetParam().chosen);
    d.SetChecked(kAutodetect, GetParam().autodetect);
    d.SetChecked(kNoSound, GetParam().noSound);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.audioDevice, GetParam().want);
    EXPECT_EQ(options.autodetectAudio, GetParam().autodetect);
    EXPECT_EQ(options.noSound, GetParam().noSound);
}

INSTANTIATE_TEST_SUITE_P(Table, AudioOnRun,
                         ::testing::Values(AudioCase{"ChosenEntry", 1, false, false, 2},
                                           AudioCase{"AutodetectOverridesChoice", 1, true, false, 1},
                                           AudioCase{"NoSoundWins", 1, true, true, 0},
                                           AudioCase{"NothingChosen", -1, false, false, 0}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(SetupDialog, WithoutAudioHardwareTheListIsEmpty)
{
    Platform::ClearSimulatedAudioDevices();
    options.autodetectAudio = false;
    DialogModel& d = Open();
    EXPECT_EQ(d.GetListCount(kAudioList), 0);
    EXPECT_EQ(Press(kRun), 1);
    EXPECT_EQ(options.audioDevice, 0);
}

TEST_F(SetupDialog, KeyAndFillTogglesTheKeyListAtOnce)
{
    options.keyAndFill = true;
    DialogModel& d = Open();
    EXPECT_TRUE(d.IsEnabled(kKeyDisplayList));
    d.SetChecked(kKeyAndFill, false);
    EXPECT_EQ(Press(kKeyAndFill), 0);
    EXPECT_FALSE(d.IsEnabled(kKeyDisplayList));
    EXPECT_FALSE(options.keyAndFill);
    d.SetChecked(kKeyAndFill, true);
    Press(kKeyAndFill);
    EXPECT_TRUE(d.IsEnabled(kKeyDisplayList));
    d.SetChecked(kKeyAndFill, false);
    Press(kKeyAndFill);
    // Exit keeps the choice already stored.
    const int32_t widthBefore = options.width;
    EXPECT_EQ(Press(kExit), 2);
    EXPECT_FALSE(options.keyAndFill);
    EXPECT_EQ(options.width, widthBefore);
}

TEST_F(SetupDialog, OtherCommandsAreNotHandled)
{
    Open();
    EXPECT_FALSE(setup->OnCommand(*model, kAdapterList));
    EXPECT_FALSE(model->HasEnded());
}

TEST_F(SetupDialog, WithoutADisplayShowAnswersAsRun)
{
    options.headless = true;
    options.width = 640;
    LogCapture log;
    EXPECT_EQ(Stagerun::Setup::Show(options), 1);
    EXPECT_TRUE(log.Contains("Setup dialog: no display, answering as Run with the preselected choices."));
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_EQ(options.adapterName, kGeForce.name);
    EXPECT_EQ(options.displayName, "GF-LEFT");
    EXPECT_EQ(options.keyDisplayIndex, 1);
    EXPECT_TRUE(device->enumeratedHeadless);
}

struct ParseCase {
    const char* name;
    std::string text;
    int32_t x, y;
    bool ok;
    int32_t wantWidth, wantHeight;
};

class ParseResolutionTest : public SetupDialog, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseResolutionTest, ReadsTextOrMonitor)
{
    const ParseCase& c = GetParam();
    int32_t w = -7, h = -7;
    const int32_t point[2] = {c.x, c.y};
    EXPECT_EQ(ParseResolution(c.text, point, w, h), c.ok);
    EXPECT_EQ(w, c.wantWidth);
    EXPECT_EQ(h, c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseResolutionTest,
                         ::testing::Values(ParseCase{"Text", "1280x720", 0, 0, true, 1280, 720},
                                           ParseCase{"DesktopSecond", "<Desktop>", 3000, 500, true, 1920, 1080},
                                           ParseCase{"DesktopOutsideIsPrimary", "<Desktop>", -50, -50, true, 2560, 1440},
                                           ParseCase{"Garbage", "wide", 0, 0, false, -7, -7},
                                           ParseCase{"HalfRead", "1280", 0, 0, false, -7, -7}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(ParseResolutionWithout, MonitorsFailsAndKeepsTheSize)
{
    Platform::SetSimulatedMonitors({});
    int32_t w = 5, h = 6;
    const int32_t point[2] = {0, 0};
    EXPECT_FALSE(ParseResolution("<Desktop>", point, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
    Platform::ClearSimulatedMonitors();
}

} // namespace
} // namespace Vellamorph::Stagerun
