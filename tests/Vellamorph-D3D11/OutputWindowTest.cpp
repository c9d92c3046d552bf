#include "D3D11TestDevice.h"

#include "Platform/GPU/SwapChain.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/SwapChain.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/XvfbDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Vellamorph::D3D11 {
namespace {

// Output windows on a private X server: main swap chains made by Create, extra ones by
// CreateSwapChain, and what they present read back from the screen.
class OutputWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!xvfb.Start(reason))
            GTEST_SKIP() << reason;
        TestSupport::UseSoftwareVulkan();
        ASSERT_TRUE(Platform::InitWindowSystem());
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
            GTEST_SKIP() << "the window system was started before the X server (run the test alone, as CTest does)";
        main = new Core::Window();
        ASSERT_TRUE(main->Create(64, 48, "output", Core::Window::kVisible, nullptr, 0, 0));
        device = std::make_unique<RenderDevice>();
        Core::RenderDeviceSettings settings;
        settings.width = 64;
        settings.height = 48;
        Core::Array<Core::Window*> windows;
        windows.PushBack(main);
        ASSERT_TRUE(device->Create(settings, windows));
        Pump();
    }
    void TearDown() override
    {
        device.reset();
        Core::SafeRelease(extra);
        Core::SafeRelease(main);
    }
    static void Pump()
    {
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
    }
    static bool ScreenPixel(int x, int y, uint8_t rgb[3])
    {
        int w = 0, h = 0;
        const auto screen = TestSupport::XvfbDisplay::Screenshot(w, h);
        if (screen.empty() || x >= w || y >= h)
            return false;
        std::memcpy(rgb, &screen[(size_t(y) * size_t(w) + size_t(x)) * 3], 3);
        return true;
    }
    // Fills a swap chain's back buffer with a colour between its begin and end.
    void Fill(SwapChain* chain, const Core::Colour& colour)
    {
        ASSERT_TRUE(device->BeginSwapChainFrame(chain));
        device->ClearCurrentRenderTarget(colour);
        device->EndSwapChainFrame(chain);
    }

    TestSupport::XvfbDisplay xvfb;
    Core::Window* main = nullptr;
    Core::Window* extra = nullptr;
    std::unique_ptr<RenderDevice> device;
};

TEST_F(OutputWindowTest, MainSwapChainPresentsFramesShowingTheClearedColour)
{
    ASSERT_EQ(device->GetSwapChainCount(), 1u);
    SwapChain* chain = device->GetSwapChain(0);
    EXPECT_EQ(chain->isExtra, 0);
    EXPECT_EQ(chain->desc.width, 64u);
    EXPECT_EQ(chain->desc.height, 48u);
    EXPECT_EQ(chain->desc.bufferUsage, 0x30u);
    ASSERT_NE(chain->backBuffer, nullptr);
    // The back buffer is format 28, shown through a BGRA surface.
    EXPECT_EQ(chain->backBuffer->GetFormat(), 28u);
    EXPECT_EQ(chain->swapChain->GetSurfaceFormat(), VK_FORMAT_B8G8R8A8_UNORM);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(device->BeginFrame());
        ASSERT_TRUE(device->EndFrame());
        ASSERT_TRUE(device->Present(0));  // draws the output, then presents
        Fill(chain, Core::Colour(1.0f, 0.5f, 0.0f, 1.0f));
        ASSERT_TRUE(device->PresentSwapChains(0));
        Pump();
    }
    EXPECT_EQ(chain->swapChain->GetPresentCount(), 6u);
    uint8_t rgb[3] = {};
    ASSERT_TRUE(ScreenPixel(32, 24, rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_NEAR(rgb[1], 128, 1);
    EXPECT_EQ(rgb[2], 0);
}

TEST_F(OutputWindowTest, PresentShowsTheOutputConvertedToGamma)
{
    SwapChain* chain = device->GetSwapChain(0);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(device->BeginFrame());
        device->GetOffscreenColour()->Clear(Core::Colour(0.5f, 0.25f, 0.0f, 1.0f).GetPacked());
        ASSERT_TRUE(device->EndFrame());
        ASSERT_TRUE(device->Present(0));
        Pump();
    }
    EXPECT_EQ(chain->swapChain->GetPresentCount(), 2u);
    uint8_t rgb[3] = {};
    ASSERT_TRUE(ScreenPixel(32, 24, rgb));
    EXPECT_NEAR(rgb[0], 188, 2);  // linear 0.5 shown as sRGB 0.7354
    EXPECT_NEAR(rgb[1], 137, 2);  // linear 0.25 as 0.5371
    EXPECT_EQ(rgb[2], 0);
}

TEST_F(OutputWindowTest, KeyOutputShowsAlphaAsGrey)
{
    device->keyOutputWindow = 0;
    ASSERT_TRUE(device->BeginFrame());
    device->GetOffscreenColour()->Clear(Core::Colour(1.0f, 0.0f, 0.0f, 0.5f).GetPacked());
    ASSERT_TRUE(device->EndFrame());
    ASSERT_TRUE(device->Present(0));
    Pump();
    uint8_t rgb[3] = {};
    ASSERT_TRUE(ScreenPixel(32, 24, rgb));
    EXPECT_NEAR(rgb[0], 128, 2);
    EXPECT_NEAR(rgb[1], 128, 2);
    EXPECT_NEAR(rgb[2], 128, 2);
}

TEST_F(OutputWindowTest, ExtraSwapChainIsMultisampledAndResolvedWhenPresented)
{
    extra = new Core::Window();
    ASSERT_TRUE(extra->Create(10, 10, "extra", Core::Window::kVisible, nullptr, 100, 0));
    Pump();
    TestSupport::LogCapture log;
    auto* chain = static_cast<SwapChain*>(device->CreateSwapChain(extra));
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(log.Contains("Creating swap chain: 16 x 16"));
    EXPECT_TRUE(log.Contains("Swap chain back buffer created."));
    EXPECT_EQ(chain->isExtra, 1);
    EXPECT_EQ(chain->backBuffer->GetSampleCount(), 4u);
    EXPECT_EQ(device->GetSwapChainCount(), 2u);

    // Not while a device frame is open.
    ASSERT_TRUE(device->BeginFrame());
    EXPECT_FALSE(device->BeginSwapChainFrame(chain));
    ASSERT_TRUE(device->EndFrame());

    Fill(chain, Core::Colour(0.0f, 0.5f, 1.0f, 1.0f));
    ASSERT_TRUE(chain->Present(0));
    Pump();
    uint8_t rgb[3] = {};
    ASSERT_TRUE(ScreenPixel(104, 4, rgb));
    EXPECT_EQ(rgb[0], 0);
    EXPECT_NEAR(rgb[1], 128, 1);
    EXPECT_EQ(rgb[2], 255);
    // The device's frame cycle leaves the extra chain alone.
    EXPECT_TRUE(device->PresentSwapChains(0));
    EXPECT_EQ(chain->swapChain->GetPresentCount(), 1u);

    device->DestroySwapChain(chain);
    EXPECT_EQ(device->GetSwapChainCount(), 1u);
    EXPECT_EQ(device->GetSwapChain(0)->isExtra, 0);
}

TEST_F(OutputWindowTest, ResizeClampsAndKeepsTheSameSizeQuietly)
{
    SwapChain* chain = device->GetSwapChain(0);
    TestSupport::LogCapture log;
    EXPECT_EQ(chain->Resize(0, 0, 10, 10), 16);
    EXPECT_TRUE(log.Contains("SwapChain : Resize to 16 x 16"));
    EXPECT_EQ(chain->backBuffer->GetWidth(), 16u);
    log.records.clear();
    EXPECT_EQ(chain->Resize(5, 6, 16, 16), 21);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(chain->left, 5);
    EXPECT_EQ(chain->bottom, 22);

    EXPECT_TRUE(device->Reset(1280, 720, 0, 0));
    EXPECT_EQ(chain->desc.width, 1280u);
    EXPECT_EQ(chain->backBuffer->GetHeight(), 720u);
}

TEST_F(OutputWindowTest, LostAndResetNotificationsRemakeTheBackBuffers)
{
    SwapChain* chain = device->GetSwapChain(0);
    EXPECT_TRUE(device->OnLostDevice());
    EXPECT_EQ(chain->backBuffer, nullptr);
    EXPECT_TRUE(device->Present(0));  // a chain without a back buffer is skipped
    EXPECT_TRUE(device->OnResetDevice());
    EXPECT_NE(chain->backBuffer, nullptr);
    EXPECT_TRUE(device->ToggleFullscreen());
    EXPECT_TRUE(main->IsFullscreen());
    EXPECT_TRUE(chain->swapChain->IsFullscreen());
    EXPECT_TRUE(device->ToggleFullscreen());
    EXPECT_FALSE(chain->swapChain->IsFullscreen());
}

struct PresentResult {
    const char* name;
    uint32_t result;
    bool ok;
    const char* logged;
};

class SwapChainPresentResultTest : public OutputWindowTest, public ::testing::WithParamInterface<PresentResult> {};

TEST_P(SwapChainPresentResultTest, DeviceLossCodesFailThePresent)
{
    SwapChain* chain = device->GetSwapChain(0);
    chain->swapChain->InjectPresentResult(Platform::Result(int32_t(GetParam().result)));
    TestSupport::LogCapture log;
    EXPECT_EQ(device->PresentSwapChains(1), GetParam().ok);
    EXPECT_EQ(device->IsDeviceLost(), !GetParam().ok);
    if (GetParam().logged) {
        EXPECT_TRUE(log.Contains(GetParam().logged));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, SwapChainPresentResultTest,
    ::testing::Values(PresentResult{"Removed", 0x887A0005u, false, "device lost: result=-2005270523 (DXGI_ERROR_DEVICE_REMOVED)"},
                      PresentResult{"Hung", 0x887A0006u, false, "(DXGI_ERROR_DEVICE_HUNG)"},
                      PresentResult{"Occluded", 0x087A0001u, true, nullptr},
                      PresentResult{"OtherFailure", 0x80004005u, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::D3D11
