#include "Vellamorph-FX/FXApplication/ApplicationDevice.h"

#include "Platform/Audio/AudioDevices.h"
#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include "FakeRenderDevice.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vellamorph::FXApplication {
namespace {

using TestSupport::FakeAdapter;
using TestSupport::FakeRenderDevice;
using TestSupport::LogCapture;

// ---- the arithmetic ----

struct PlacementCase {
    const char* name;
    bool windowed;
    int32_t width, height;
    std::array<int32_t, 4> display;
    std::array<int32_t, 2> want;
};

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, CentresOnTheChosenDisplay)
{
    const PlacementCase& c = GetParam();
    StartupOptions options;
    options.windowed = c.windowed;
    options.width = c.width;
    options.height = c.height;
    options.displayRect = c.display;
    EXPECT_EQ(GetOutputWindowPosition(options), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowPlacement,
    ::testing::Values(PlacementCase{"SecondDisplay", true, 800, 600, {1920, 0, 3840, 1080}, {2480, 240}},
                      PlacementCase{"LargerThanDisplay", true, 2560, 1440, {0, 0, 1920, 1080}, {-320, -180}},
                      PlacementCase{"FullscreenAtOrigin", false, 800, 600, {1920, 0, 3840, 1080}, {0, 0}},
                      PlacementCase{"NoDisplayRectangle", true, 800, 600, {0, 0, 0, 0}, {0, 0}}),
    Vellamorph::TestSupport::NameFromLabel());

struct RefreshCase {
    const char* name;
    bool windowed;
    int32_t syncInterval;
    bool request;
    int32_t want;
};

class RefreshRate : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshRate, DoubleVBlankAsksFor30HzOnlyInFullScreen)
{
    const RefreshCase& c = GetParam();
    StartupOptions options;
    options.windowed = c.windowed;
    options.syncInterval = c.syncInterval;
    EXPECT_EQ(MakeRenderDeviceSettings(options, c.request).refreshRate, c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, RefreshRate,
                         ::testing::Values(RefreshCase{"FullscreenDouble", false, 2, true, 30},
                                           RefreshCase{"WindowedDouble", true, 2, true, 0},
                                           RefreshCase{"FullscreenSingle", false, 1, true, 0},
                                           RefreshCase{"WithoutRequest", false, 2, false, 0}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(DeviceSettings, CarryTheOptions)
{
    StartupOptions options;
    options.adapterName = "GPU (0)";
    options.displayName = "DISPLAY2";
    options.width = 1280;
    options.height = 720;
    options.windowed = false;
    options.vsync = false;
    options.widescreenMode = 6;
    const Core::RenderDeviceSettings s = MakeRenderDeviceSettings(options, true);
    EXPECT_EQ(s.adapterName, "GPU (0)");
    EXPECT_EQ(s.outputName, "DISPLAY2");
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.vsync);
    EXPECT_EQ(s.multisample, 0);
    EXPECT_EQ(s.value4, 3);
    EXPECT_EQ(s.aspectRatioMode, 6);
}

struct ViewportCase {
    const char* name;
    int32_t code;
    int32_t width, height;
    int32_t projectWidth, projectHeight;
    bool fixed;
    std::array<int32_t, 4> want;
};

class Viewport : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(Viewport, FitsTheAspectIntoTheOutput)
{
    const ViewportCase& c = GetParam();
    StartupOptions options;
    options.widescreenMode = c.code;
    options.fixedViewport = c.fixed;
    EXPECT_EQ(ComputeViewportRect(options, c.width, c.height, c.projectWidth, c.projectHeight), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Viewport,
    ::testing::Values(ViewportCase{"Code1On1920x1200", 1, 1920, 1200, 0, 0, false, {0, 60, 1920, 1140}},
                      ViewportCase{"Code6On1920x1080", 6, 1920, 1080, 0, 0, false, {656, 0, 1263, 1080}},
                      ViewportCase{"Code0On1920x1080", 0, 1920, 1080, 0, 0, false, {240, 0, 1680, 1080}},
                      ViewportCase{"Code12SquareProject", 12, 1920, 1080, 1000, 1000, false, {420, 0, 1500, 1080}},
                      ViewportCase{"Code12WideProject", 12, 1920, 1080, 4000, 1000, false, {0, 300, 1920, 780}},
                      ViewportCase{"Code12WithoutSize", 12, 1920, 1080, 0, 0, false, {0, 0, 1920, 1080}},
                      ViewportCase{"UnknownCodeIs16x9", 99, 1920, 1200, 0, 0, false, {0, 60, 1920, 1140}},
                      ViewportCase{"FixedViewportClamped", 1, 1920, 1000, 0, 0, true, {0, 0, 256, 1000}},
                      ViewportCase{"NoOutput", 1, 0, 0, 0, 0, false, {0, 0, 0, 0}}),
    Vellamorph::TestSupport::NameFromLabel());

struct ChoiceCase {
    const char* name;
    std::vector<std::string> names;
    std::string lowered;
    int32_t start;
    int32_t want;
};

class DeviceChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DeviceChoice, TheLastMatchWins)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseDeviceByName(c.names, c.lowered, c.start), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceChoice,
    ::testing::Values(ChoiceCase{"LaterOfTwo", {"Speakers (USB)", "HDMI", "Headphones (USB)"}, "usb", 1, 3},
                      ChoiceCase{"CaseFolded", {"HDMI Output", "Line"}, "hdmi", 1, 1},
                      ChoiceCase{"NoMatchKeepsStart", {"HDMI"}, "usb", 1, 1},
                      ChoiceCase{"EmptyNameKeepsStart", {"HDMI"}, "", 0, 0},
                      ChoiceCase{"CaptureStartsAtZero", {"Mic", "Line In"}, "line", 0, 2}),
    Vellamorph::TestSupport::NameFromLabel());

TEST(MonitorQueries, ResolutionAndScaleOfTheDisplayMode)
{
    Platform::SetSimulatedMonitors({{{0, 0, 3840, 2160}, 1920, 1080}, {{3840, 0, 5760, 1080}, 0, 0}});
    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetMonitorResolution(0, w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_FLOAT_EQ(GetMonitorScale(0), 2.0f);
    EXPECT_FALSE(GetMonitorResolution(1, w, h));  // its mode cannot be read
    EXPECT_FALSE(GetMonitorResolution(5, w, h));
    EXPECT_FLOAT_EQ(GetMonitorScale(5), 1.0f);
    Platform::ClearSimulatedMonitors();
}

// ---- the application's device step ----

// A client whose devices a test can inspect; it gives everything back at the end.
class DeviceClient : public Stagerun::Client {
public:
    int ShowSetupDialog(StartupOptions& o) override
    {
        ++dialogCalls;
        return dialogAnswer ? dialogAnswer : Client::ShowSetupDialog(o);
    }

    FakeRenderDevice* Device() const { return static_cast<FakeRenderDevice*>(renderDevice); }
    ProjectSettings& Settings() { return settings; }
    bool ArrowCursor() const { return arrowCursor; }

    int dialogAnswer = 0;  // 0: the real dialog
    int dialogCalls = 0;
};

std::string& LastMaker()
{
    static std::string maker;
    return maker;
}

void RegisterNamedFactory(FXBase::Factory& factory, const char* name, Core::BaseRenderDevice* (*creator)())
{
    factory.name = name;
    factory.SetRenderDeviceCreator(creator);
}

class DeviceStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(TestSupport::UseOffscreenWindows());
        FakeRenderDevice::Adapters() = {FakeAdapter{"GPU (0)", {{"DISPLAY1", 0, 0, 1920, 1080}}}};
        FakeRenderDevice::CreateSucceeds() = true;
        Platform::ClearSimulatedAudioDevices();
        LastMaker().clear();
        client = std::make_unique<DeviceClient>();
        client->SetCatalogueRegistrations(
            [](FXBase::Factory& f) { f.name = "FXBase"; },
            [](FXBase::Factory& f) {
                RegisterNamedFactory(f, "PluginFwd", []() -> Core::BaseRenderDevice* {
                    LastMaker() = "PluginFwd";
                    return FakeRenderDevice::Make();
                });
            });
    }
    void TearDown() override
    {
        client.reset();
        Platform::ClearSimulatedAudioDevices();
        TestSupport::DrainMessages();
    }
    // Opens no project; the options are then set as a test wants them.
    StartupOptions& Start()
    {
        EXPECT_TRUE(client->InitialiseWithoutProject());
        StartupOptions& o = client->GetOptions();
        o.showSetupDialog = false;
        o.windowed = true;
        o.width = 800;
        o.height = 600;
        o.title = "Show";
        return o;
    }

    std::unique_ptr<DeviceClient> client;
};

TEST_F(DeviceStep, OpensOneWindowAndTheDeviceOnIt)
{
    LogCapture log;
    Start();
    ASSERT_TRUE(client->CreateRenderDevice(false));
    FakeRenderDevice* device = client->Device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->creates, 1);
    EXPECT_EQ(device->windowCount, 1u);
    ASSERT_EQ(client->GetWindows().Count(), 1u);
    Core::Window* window = client->GetWindows()[0];
    EXPECT_TRUE(window->IsOwner());
    EXPECT_EQ(window->GetRect().right, 800);
    EXPECT_EQ(window->GetRect().bottom, 600);
    // Centred on the only display: (1920 - 800) / 2, (1080 - 600) / 2.
    Platform::WindowRect outer;
    ASSERT_TRUE(Platform::GetWindowRect(window->GetHandle(), outer));
    EXPECT_EQ(outer.left, 560);
    EXPECT_EQ(outer.top, 240);
    EXPECT_EQ(client->GetOptions().displayName, "DISPLAY1");
    EXPECT_EQ(device->GetSettings().outputName, "DISPLAY1");
    EXPECT_EQ(device->geometryCacheFolder, u"geometrycache\\");
    EXPECT_TRUE(device->shaderCacheFolder.empty());
    EXPECT_EQ(device->GetListeners().count(client.get()), 1u);
    // The sound device opened: no hardware, so the default device falls back to no sound.
    ASSERT_NE(client->GetSoundDevice(), nullptr);
    EXPECT_TRUE(log.Contains("SoundDevice.Create"));
    EXPECT_TRUE(log.Contains("Using sound device: No sound"));
    EXPECT_TRUE(log.Contains("SoundDevice.Latency: 0"));
}

TEST_F(DeviceStep, AStartThatEndsEarlyReleasesTheDeviceAndWindows)
{
    Start();
    ASSERT_TRUE(client->CreateRenderDevice(false));
    Core::Window* window = client->GetWindows()[0];
    window->AddRef();
    ASSERT_EQ(Core::BaseRenderDevice::GetInstance(), client->GetRenderDevice());
    client.reset();
    EXPECT_EQ(Core::BaseRenderDevice::GetInstance(), nullptr);
    // Only the test's own reference is left on the window.
    EXPECT_EQ(window->Release(), 0);
}

TEST_F(DeviceStep, ASecondCallReportsTheDeviceAllocated)
{
    Start();
    ASSERT_TRUE(client->CreateRenderDevice(false));
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDevice(false));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].file, kApplicationSourceFile);
    EXPECT_EQ(log.records[0].message, "Renderdevice already allocated.");
    EXPECT_EQ(client->GetWindows().Count(), 1u);
}

TEST_F(DeviceStep, WithoutAFactoryDeviceItFails)
{
    client->SetCatalogueRegistrations([](FXBase::Factory& f) { f.name = "FXBase"; },
                                      [](FXBase::Factory& f) { f.name = "PluginFwd"; });
    Start();
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDevice(false));
    EXPECT_TRUE(log.Contains("Unable to create renderdevice from plugin."));
    EXPECT_EQ(client->GetRenderDevice(), nullptr);
    EXPECT_EQ(client->GetWindows().Count(), 0u);
}

struct PluginCase {
    const char* name;
    const char* pluginName;
    const char* want;
};

class PluginChoice : public DeviceStep, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(PluginChoice, TheNamedFactoryElseTheFirstWithADevice)
{
    client->SetCatalogueRegistrations(
        [](FXBase::Factory& f) {
            RegisterNamedFactory(f, "FXBase", []() -> Core::BaseRenderDevice* {
                LastMaker() = "FXBase";
                return FakeRenderDevice::Make();
            });
        },
        [](FXBase::Factory& f) {
            RegisterNamedFactory(f, "PluginFwd", []() -> Core::BaseRenderDevice* {
                LastMaker() = "PluginFwd";
                return FakeRenderDevice::Make();
            });
        });
    Start();
    client->Settings().pluginName = GetParam().pluginName;
    Core::BaseRenderDevice* device = client->CreateRenderDeviceFromFactory();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(LastMaker(), GetParam().want);
    delete device;
}

INSTANTIATE_TEST_SUITE_P(Table, PluginChoice,
                         ::testing::Values(PluginCase{"Named", "PluginFwd", "PluginFwd"},
                                           PluginCase{"UnknownFallsBackToFirst", "NoSuchPlugin", "FXBase"},
                                           PluginCase{"EmptyFallsBackToFirst", "", "FXBase"}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(DeviceStep, AFailedDeviceDestroysTheWindows)
{
    Start();
    FakeRenderDevice::CreateSucceeds() = false;
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDevice(false));
    EXPECT_TRUE(log.Contains("Unable to create renderdevice."));
    EXPECT_EQ(client->GetWindows().Count(), 0u);
    EXPECT_EQ(client->Device()->windowCount, 1u);
    EXPECT_EQ(client->GetSoundDevice(), nullptr);
}

TEST_F(DeviceStep, HeadlessRunsWithoutWindowOrSound)
{
    StartupOptions& o = Start();
    o.headless = true;
    ASSERT_TRUE(client->CreateRenderDevice(false));
    EXPECT_EQ(client->GetWindows().Count(), 0u);
    EXPECT_EQ(client->Device()->windowCount, 0u);
    EXPECT_TRUE(client->Device()->enumeratedHeadless);
    EXPECT_EQ(client->GetSoundDevice(), nullptr);
    EXPECT_TRUE(client->CreateSoundDevice());
}

TEST_F(DeviceStep, ExitInTheDialogFailsWithoutAMessage)
{
    StartupOptions& o = Start();
    o.showSetupDialog = true;
    client->dialogAnswer = 2;
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDevice(false));
    EXPECT_EQ(client->dialogCalls, 1);
    for (const auto& r : log.records)
        EXPECT_NE(r.level, 1) << r.message;
    EXPECT_EQ(client->GetWindows().Count(), 0u);
    EXPECT_EQ(client->Device()->creates, 0);
}

TEST_F(DeviceStep, TheDialogWithoutDisplayAnswersRun)
{
    StartupOptions& o = Start();
    o.showSetupDialog = true;
    o.headless = true;
    LogCapture log;
    ASSERT_TRUE(client->CreateRenderDevice(false));
    EXPECT_TRUE(log.Contains("Setup dialog: no display, answering as Run with the preselected choices."));
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_EQ(client->Device()->GetSettings().width, 1920);
}

TEST_F(DeviceStep, MonitorOptionPicksTheSecondOutput)
{
    FakeRenderDevice::Adapters() = {
        FakeAdapter{"GPU (0)", {{"DISPLAY1", 0, 0, 1920, 1080}, {"DISPLAY2", 1920, 0, 3840, 1080}}}};
    StartupOptions& o = Start();
    o.displayIndex = 1;
    ASSERT_TRUE(client->CreateRenderDevice(false));
    EXPECT_EQ(o.displayName, "DISPLAY2");
    Platform::WindowRect outer;
    ASSERT_TRUE(Platform::GetWindowRect(client->GetWindows()[0]->GetHandle(), outer));
    EXPECT_EQ(outer.left, 2480);
    EXPECT_EQ(outer.top, 240);
}

TEST_F(DeviceStep, KeyAndFillCursorAndViewport)
{
    StartupOptions& o = Start();
    o.keyAndFill = true;
    o.displayIndex = 0;
    o.showMouseCursor = true;
    o.width = 1920;
    o.height = 1200;
    o.widescreenMode = 1;
    FakeRenderDevice::Adapters() = {
        FakeAdapter{"GPU (0)", {{"DISPLAY1", 0, 0, 1920, 1080}, {"DISPLAY2", 1920, 0, 3840, 1080}}}};
    ASSERT_TRUE(client->CreateRenderDevice(false));
    EXPECT_EQ(o.keyDisplayIndex, 1);
    EXPECT_EQ(client->Device()->keyOutputWindow, 1);
    EXPECT_TRUE(client->ArrowCursor());
    EXPECT_EQ(client->GetViewportRect(), (std::array<int32_t, 4>{0, 60, 1920, 1140}));
}

TEST_F(DeviceStep, UserFoldersPlaceTheCachesAndOpenNoSound)
{
    TestSupport::TempFolder home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    Start();
    ASSERT_TRUE(client->CreateRenderDevice(true));
    const std::u16string data = GetUserDataFolder();
    EXPECT_EQ(client->Device()->shaderCacheFolder, data + u"ShaderCache");
    EXPECT_EQ(client->Device()->geometryCacheFolder, data + u"GeometryCache");
    EXPECT_TRUE(Platform::IsFolder(Core::WideToUtf8(data + u"ShaderCache")));
    EXPECT_TRUE(Platform::IsFolder(Core::WideToUtf8(data + u"GeometryCache")));
    EXPECT_EQ(client->GetSoundDevice(), nullptr);
    unsetenv("XDG_DATA_HOME");
}

struct SoundCase {
    const char* name;
    std::string playbackName, captureName, asioName;
    bool useAsio, noSound, autodetect;
    int32_t audioDevice;  // before
    int32_t wantAudio, wantCapture, wantAsio;
    const char* wantUsing;
    int32_t wantOpened;  // the device that opened
};

class SoundChoice : public DeviceStep, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundChoice, MatchesTheProjectsDeviceNames)
{
    const SoundCase& c = GetParam();
    Platform::SetSimulatedAudioDevices({"Speakers (USB Audio)", "HDMI", "Headphones (USB Audio)"},
                                       {"Microphone", "Line In (USB Audio)"}, {"ASIO4ALL", "Focusrite USB ASIO"});
    StartupOptions& o = Start();
    client->Settings().exportedPlaybackDevice = c.playbackName;
    client->Settings().exportedCaptureDevice = c.captureName;
    client->Settings().exportedAsioDevice = c.asioName;
    client->Settings().exportedUseAsio = c.useAsio;
    o.noSound = c.noSound;
    o.autodetectAudio = c.autodetect;
    o.audioDevice = c.audioDevice;
    LogCapture log;
    EXPECT_TRUE(client->CreateSoundDevice());
    EXPECT_EQ(o.audioDevice, c.wantAudio);
    EXPECT_EQ(o.captureAudioDevice, c.wantCapture);
    EXPECT_EQ(o.asioDevice, c.wantAsio);
    EXPECT_TRUE(log.Contains(std::string("Using sound device: ") + c.wantUsing)) << c.wantUsing;
    EXPECT_EQ(client->GetSoundDevice()->playbackDevice, c.wantOpened);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundChoice,
    ::testing::Values(
        SoundCase{"LaterMatchWins", "USB AUDIO", "", "", false, false, true, 1, 3, 0, 0, "Headphones (USB Audio)", 3},
        SoundCase{"NoNameTakesTheFirst", "", "", "", false, false, true, 1, 1, 0, 0, "Speakers (USB Audio)", 1},
        SoundCase{"NoSound", "hdmi", "", "", false, true, true, 1, 0, 0, 0, "No sound", 0},
        SoundCase{"AutodetectOffKeepsTheChoice", "usb", "", "", false, false, false, 2, 2, 0, 0, "HDMI", 2},
        SoundCase{"CaptureByName", "", "line in", "", false, false, true, 1, 1, 2, 0, "Speakers (USB Audio)", 1},
        SoundCase{"AsioOnlyWhenUsed", "", "", "usb", false, false, true, 1, 1, 0, 0, "Speakers (USB Audio)", 1},
        SoundCase{"AsioByName", "", "", "asio", true, false, true, 1, 1, 0, 2, "Speakers (USB Audio)", 1},
        SoundCase{"MissingDeviceFallsBack", "", "", "", false, false, false, 9, 9, 0, 0, "No sound", 0}),
    Vellamorph::TestSupport::NameFromLabel());

struct HeadsetCase {
    const char* name;
    int32_t kind;
    std::vector<int32_t> answers;
    std::vector<int32_t> wantRequests;
    bool wantResult;
    const char* wantBox;  // empty: none
};

class Headset : public DeviceStep, public ::testing::WithParamInterface<HeadsetCase> {};

TEST_P(Headset, StartsOrReportsTheHeadset)
{
    const HeadsetCase& c = GetParam();
    StartupOptions& o = Start();
    o.headless = true;
    // The fake device is made inside the call: set its answers through the factory.
    static std::vector<int32_t> answers;
    answers = c.answers;
    client->SetCatalogueRegistrations([](FXBase::Factory& f) { f.name = "FXBase"; },
                                      [](FXBase::Factory& f) {
                                          RegisterNamedFactory(f, "PluginFwd", []() -> Core::BaseRenderDevice* {
                                              auto* d = new FakeRenderDevice();
                                              d->hmdAnswers = answers;
                                              return d;
                                          });
                                      });
    ASSERT_TRUE(client->InitialiseWithoutProject());
    o.showSetupDialog = false;
    o.headless = true;
    LogCapture log;
    EXPECT_EQ(client->CreateRenderDeviceNoDialog(c.kind), c.wantResult);
    EXPECT_EQ(client->Device()->hmdRequests, c.wantRequests);
    if (*c.wantBox)
        EXPECT_EQ(log.output, std::string("Tarvo Application: ") + c.wantBox + "\n");
    else
        EXPECT_EQ(log.output.find("Tarvo Application"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Headset,
    ::testing::Values(HeadsetCase{"None", -1, {1}, {}, true, ""},
                      HeadsetCase{"OpenXRFailsThenOculusThenOpenVR", 2, {1}, {2, 0, 1}, false, "Failed to initialise OpenXR."},
                      HeadsetCase{"OculusStopsAfterOculus", 0, {1}, {0}, false, "Failed to initialise Oculus LibOVR."},
                      HeadsetCase{"OpenVRGoesStraightToOpenVR", 1, {1}, {1}, false, "Failed to initialise OpenVR."},
                      HeadsetCase{"MRealFails", 3, {3}, {3, 0, 1}, false, "Failed to initialise MReal HMD."},
                      HeadsetCase{"UnknownKind", 7, {1}, {0, 1}, false, "Failed to initialise VR SDK."},
                      HeadsetCase{"OpenXRReadyAfterTwoRetries", 2, {2, 2, 0}, {2, 2, 2}, true, ""},
                      HeadsetCase{"OtherAnswerFailsSilently", 1, {4}, {1}, false, ""}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(DeviceStep, NoDialogFormReportsWithMessageBoxes)
{
    client->SetCatalogueRegistrations([](FXBase::Factory& f) { f.name = "FXBase"; },
                                      [](FXBase::Factory& f) { f.name = "PluginFwd"; });
    Start();
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDeviceNoDialog(-1));
    EXPECT_EQ(log.output, "Tarvo Application: Failed to initialise DirectX libraries.\n");
}

TEST_F(DeviceStep, NoDialogFormOpensItsWindowAtTheOrigin)
{
    StartupOptions& o = Start();
    o.displayIndex = 0;
    ASSERT_TRUE(client->CreateRenderDeviceNoDialog(-1));
    EXPECT_EQ(client->Device()->GetSettings().refreshRate, 0);
    Platform::WindowRect outer;
    ASSERT_TRUE(Platform::GetWindowRect(client->GetWindows()[0]->GetHandle(), outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    // No output selection ran.
    EXPECT_EQ(o.displayName, "");
    EXPECT_TRUE(client->Device()->geometryCacheFolder.empty());
    EXPECT_NE(client->GetSoundDevice(), nullptr);
}

TEST_F(DeviceStep, SharedFormsAdoptTheCallersObjects)
{
    Start();
    int native = 0;
    int context = 0;
    ASSERT_TRUE(client->CreateRenderDeviceShared(&native, &context));
    EXPECT_EQ(client->Device()->sharedDevice, &native);
    EXPECT_EQ(client->Device()->sharedContext, &context);
    EXPECT_EQ(client->Device()->geometryCacheFolder, u"geometrycache\\");
    EXPECT_NE(client->GetSoundDevice(), nullptr);
    LogCapture log;
    EXPECT_FALSE(client->CreateRenderDeviceSharedNoSound(&native, &context));
    EXPECT_TRUE(log.Contains("Renderdevice already allocated."));
}

TEST_F(DeviceStep, SharedWithoutSoundOpensNoSoundDevice)
{
    Start();
    int native = 0;
    ASSERT_TRUE(client->CreateRenderDeviceSharedNoSound(&native, nullptr));
    EXPECT_EQ(client->GetSoundDevice(), nullptr);
}

TEST_F(DeviceStep, RenderTargetGoesToTheDevice)
{
    Start();
    EXPECT_TRUE(client->SetRenderTarget(nullptr, nullptr));  // no device yet
    ASSERT_TRUE(client->CreateRenderDeviceSharedNoSound(nullptr, nullptr));
    int target = 0;
    int texture = 0;
    EXPECT_TRUE(client->SetRenderTarget(&target, &texture));
    EXPECT_EQ(static_cast<void*>(client->Device()->externalTarget), &target);
    EXPECT_EQ(static_cast<void*>(client->Device()->externalTexture), &texture);
}

} // namespace
} // namespace Vellamorph::FXApplication
