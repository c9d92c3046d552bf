#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/SwapChain.h"
#include "Vellamorph-FX/FXApplication/Client.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"
#include "Platform/Dialog/DialogModel.h"
#include "Platform/Dialog/ModalDialog.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/XvfbDisplay.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace Vellamorph::Stagerun {
namespace {

using TestSupport::LogCapture;

// The player's client with the real render device, giving everything back at the end.
class PlayerClient : public Client {
public:
    // With the player's own catalogues, or with a factory that makes the render device.
    explicit PlayerClient(bool defaultCatalogues = false)
    {
        if (defaultCatalogues)
            return;
        SetCatalogueRegistrations([](FXBase::Factory& f) { f.name = "FXBase"; },
                                  [](FXBase::Factory& f) {
                                      f.name = "PluginFwd";
                                      f.SetRenderDeviceCreator(
                                          []() -> Core::BaseRenderDevice* { return new D3D11::RenderDevice(); });
                                  });
    }
    ~PlayerClient() override
    {
        if (renderDevice) {
            renderDevice->RemoveListener(this);
            renderDevice->Close();
            delete renderDevice;
            renderDevice = nullptr;
        }
        for (uint32_t i = 0; i < windows.Count(); ++i) {
            windows[i]->RemoveEventListener(this);
            windows[i]->Close();
            windows[i]->Release();
        }
        windows.count = 0;
        delete soundDevice;
        soundDevice = nullptr;
    }
    D3D11::RenderDevice* Device() const { return static_cast<D3D11::RenderDevice*>(renderDevice); }
};

TEST(DeviceRun, HeadlessOnTheSoftwareRasteriser)
{
    TestSupport::UseSoftwareVulkan();
    PlayerClient client;
    ASSERT_TRUE(client.InitialiseWithoutProject());
    FXApplication::StartupOptions& o = client.GetOptions();
    o.headless = true;
    o.showSetupDialog = true;  // answered as Run: 1920 x 1080
    o.windowed = true;
    LogCapture log;
    ASSERT_TRUE(client.CreateRenderDevice(false));
    D3D11::RenderDevice* device = client.Device();
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->GetContext(), nullptr);
    EXPECT_EQ(client.GetWindows().Count(), 0u);
    EXPECT_EQ(device->GetSwapChainCount(), 0u);
    EXPECT_EQ(device->GetSettings().width, 1920);
    EXPECT_EQ(device->GetSettings().height, 1080);
    EXPECT_EQ(device->geometryCacheFolder, u"geometrycache\\");
    EXPECT_TRUE(log.Contains("RenderDevice::Create: no windows supplied - assuming headless output."));
    EXPECT_TRUE(log.Contains("Renderdevice creation completed successfully."));
    EXPECT_EQ(client.GetSoundDevice(), nullptr);
    EXPECT_EQ(client.GetViewportRect(), (std::array<int32_t, 4>{0, 0, 1920, 1080}));

    // A frame runs and presents without any output window.
    ASSERT_TRUE(device->BeginFrame());
    device->ClearCurrentTarget(Core::Colour(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(device->EndFrame());
    EXPECT_TRUE(device->Present(1));

    log.Clear();
    EXPECT_FALSE(client.CreateRenderDevice(false));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Renderdevice already allocated.");
}

// The player's own catalogues bring the render device: a headless start needs nothing else.
TEST(DeviceRun, TheDefaultCataloguesBringTheDevice)
{
    TestSupport::UseSoftwareVulkan();
    PlayerClient client(true);
    ASSERT_TRUE(client.InitialiseWithoutProject());
    client.GetOptions().headless = true;
    client.GetOptions().showSetupDialog = false;
    ASSERT_TRUE(client.CreateRenderDevice(false));
    ASSERT_NE(client.GetRenderDevice(), nullptr);
    EXPECT_EQ(client.GetRenderDevice()->GetDeviceKind(), 2);
    EXPECT_EQ(client.GetWindows().Count(), 0u);
}

TEST(DeviceRun, OffscreenWindowWithSound)
{
    TestSupport::UseSoftwareVulkan();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(TestSupport::UseOffscreenWindows());
    PlayerClient client;
    ASSERT_TRUE(client.InitialiseWithoutProject());
    FXApplication::StartupOptions& o = client.GetOptions();
    o.showSetupDialog = false;
    o.windowed = true;
    o.width = 64;
    o.height = 48;
    LogCapture log;
    ASSERT_TRUE(client.CreateRenderDevice(false));
    ASSERT_EQ(client.GetWindows().Count(), 1u);
    EXPECT_EQ(client.Device()->GetWindows().Count(), 1u);
    EXPECT_EQ(client.Device()->GetSettings().width, 64);
    ASSERT_NE(client.GetSoundDevice(), nullptr);
    EXPECT_EQ(client.GetSoundDevice()->playbackDeviceName, "No sound");
    TestSupport::DrainMessages();
}

// With a display: the dialog window opens, Run is clicked, and the device presents into the
// output window on the X server.
TEST(DeviceRun, DialogAndWindowOnADisplay)
{
    TestSupport::XvfbDisplay xvfb;
    std::string reason;
    if (!xvfb.Start(reason))
        GTEST_SKIP() << reason;
    setenv("NO_AT_BRIDGE", "1", 1);
    TestSupport::UseSoftwareVulkan();
    ASSERT_TRUE(Platform::InitWindowSystem());
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "the window system was started before the X server (run the test alone, as CTest does)";
    std::vector<std::string> shown;
    Platform::SetDialogShownHook([&](const Platform::DialogModel& d) -> int32_t {
        shown.push_back(d.GetTitle());
        return 1;  // Run
    });
    PlayerClient client;
    ASSERT_TRUE(client.InitialiseWithoutProject());
    FXApplication::StartupOptions& o = client.GetOptions();
    o.title = "Display run";
    o.showSetupDialog = true;
    LogCapture log;
    const bool created = client.CreateRenderDevice(false);
    Platform::SetDialogShownHook(nullptr);
    ASSERT_TRUE(created);
    EXPECT_EQ(shown, std::vector<std::string>{"Display run"});
    EXPECT_FALSE(log.Contains("Setup dialog: no display"));
    // The dialog's Run: 1920 x 1080 on the screen's single display (320 x 240), windowed.
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    ASSERT_EQ(client.GetWindows().Count(), 1u);
    EXPECT_EQ(client.Device()->GetSwapChainCount(), 1u);
}

} // namespace
} // namespace Vellamorph::Stagerun
