#include "GPUTestDevice.h"

#include "Platform/GPU/SwapChain.h"
#include "Platform/Window/NativeWindow.h"
#include "Platform/Window/WindowConstants.h"
#include "tests/Support/XvfbDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace Vellamorph::Platform::Test {
namespace {

class SwapChainRefusalTest : public GPUTest {};

TEST_F(SwapChainRefusalTest, WithoutAWindowNothingIsMade)
{
    Ref<Factory> factory;
    ASSERT_EQ(Factory::Create(false, &factory), Result::Ok);
    SwapChainDesc1 desc{64, 48, 28, 1, 0, 0x20, 2};
    Ref<SwapChain> chain;
    EXPECT_EQ(SwapChain::CreateForWindow(factory, device, nullptr, desc, &chain), Result::InvalidArg);
    EXPECT_EQ(chain.p, nullptr);
}

struct Refusal {
    const char* name;
    uint32_t format;
    uint32_t samples;
};

class SwapChainDescTest : public GPUTest, public ::testing::WithParamInterface<Refusal> {};

// What lavapipe cannot show: a 16-bit float buffer, or eight samples. Refused before any
// window is looked at, so these run headless.
TEST_P(SwapChainDescTest, IsRefused)
{
    Ref<Factory> factory;
    ASSERT_EQ(Factory::Create(false, &factory), Result::Ok);
    SwapChainDesc1 desc{64, 48, GetParam().format, GetParam().samples, 0, 0x20, 2};
    Ref<SwapChain> chain;
    const auto fakeWindow = reinterpret_cast<WindowHandle>(uintptr_t(1));
    EXPECT_EQ(SwapChain::CreateForWindow(factory, device, fakeWindow, desc, &chain), Result::InvalidArg);
    EXPECT_EQ(chain.p, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Unsupported, SwapChainDescTest,
                         ::testing::Values(Refusal{"Float16", 10, 1}, Refusal{"EightSamples", 28, 8},
                                           Refusal{"NoSamples", 28, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

int64_t Procedure(WindowHandle w, uint32_t m, uint64_t wp, int64_t lp) { return DefaultWindowProcedure(w, m, wp, lp); }

// A 64x48 window on a private X server, presenting through the chain.
class SwapChainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!xvfb.Start(reason))
            GTEST_SKIP() << reason;
        UseLavapipe();
        ASSERT_TRUE(InitWindowSystem());
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
            GTEST_SKIP() << "the window system was started before the X server (run the test alone, as CTest does)";
        RegisterWindowClass({"SwapChainTest", 0, Procedure, 0});
        window = CreateNativeWindow("SwapChainTest", "swap chain", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(Factory::Create(false, &factory), Result::Ok);
        ASSERT_TRUE(factory->HasSurfaceSupport());
        Ref<Adapter> adapter;
        ASSERT_EQ(factory->EnumWarpAdapter(&adapter), Result::Ok);
        ASSERT_EQ(Device::Create(adapter, 0, nullptr, 0, &device, nullptr), Result::Ok);
        ASSERT_TRUE(device->HasSwapChainSupport());
        PumpEvents();
    }
    void TearDown() override
    {
        Core::SafeRelease(chain);
        Core::SafeRelease(device);
        Core::SafeRelease(factory);
        if (window)
            DestroyNativeWindow(window);
    }
    static void PumpEvents()
    {
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
    }
    // The pixel at the window's centre on the screen.
    static bool CentrePixel(uint8_t rgb[3])
    {
        int w = 0, h = 0;
        const std::vector<uint8_t> screen = TestSupport::XvfbDisplay::Screenshot(w, h);
        if (screen.empty() || w < 64 || h < 48)
            return false;
        const size_t at = (size_t(24) * size_t(w) + 32) * 3;
        std::memcpy(rgb, &screen[at], 3);
        return true;
    }
    void PresentCleared(uint32_t samples, const float colour[4])
    {
        SwapChainDesc1 desc{64, 48, 28, samples, 0, 0x30, 2};
        ASSERT_EQ(SwapChain::CreateForWindow(factory, device, window, desc, &chain), Result::Ok);
        // A 28 buffer goes out through a BGRA surface.
        EXPECT_EQ(chain->GetSurfaceFormat(), VK_FORMAT_B8G8R8A8_UNORM);
        Ref<Texture> buffer;
        ASSERT_EQ(chain->GetBuffer(0, &buffer), Result::Ok);
        EXPECT_EQ(buffer->GetSampleCount(), samples);
        Ref<RenderTargetView> view;
        ASSERT_EQ(device->CreateRenderTargetView(buffer, nullptr, &view), Result::Ok);
        for (int frame = 0; frame < 3; ++frame) {
            device->GetImmediateContext()->ClearRenderTargetView(view, colour);
            ASSERT_EQ(chain->Present(0, 0), Result::Ok);
            PumpEvents();
        }
        EXPECT_EQ(chain->GetPresentCount(), 3u);
    }

    TestSupport::XvfbDisplay xvfb;
    WindowHandle window = nullptr;
    Factory* factory = nullptr;
    Device* device = nullptr;
    SwapChain* chain = nullptr;
};

TEST_F(SwapChainWindowTest, PresentsTheClearedColour)
{
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    PresentCleared(1, orange);
    uint8_t rgb[3] = {};
    ASSERT_TRUE(CentrePixel(rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_NEAR(rgb[1], 128, 1);
    EXPECT_EQ(rgb[2], 0);
}

TEST_F(SwapChainWindowTest, MultisampledBufferIsResolvedWhenPresented)
{
    const float teal[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    PresentCleared(4, teal);
    uint8_t rgb[3] = {};
    ASSERT_TRUE(CentrePixel(rgb));
    EXPECT_EQ(rgb[0], 0);
    EXPECT_NEAR(rgb[1], 128, 1);
    EXPECT_EQ(rgb[2], 255);
}

TEST_F(SwapChainWindowTest, ResizeMakesANewBufferAndLossIsReported)
{
    SwapChainDesc1 desc{64, 48, 28, 1, 0, 0x30, 2};
    ASSERT_EQ(SwapChain::CreateForWindow(factory, device, window, desc, &chain), Result::Ok);
    ASSERT_EQ(chain->ResizeBuffers(2, 32, 16, 28, 0), Result::Ok);
    Ref<Texture> buffer;
    ASSERT_EQ(chain->GetBuffer(0, &buffer), Result::Ok);
    EXPECT_EQ(buffer->GetWidth(), 32u);
    EXPECT_EQ(buffer->GetHeight(), 16u);
    Ref<Texture> none;
    EXPECT_EQ(chain->GetBuffer(1, &none), Result::NotFound);
    EXPECT_EQ(chain->Present(0, 0), Result::Ok);
    device->InjectDeviceLoss(Result::DeviceHung);
    EXPECT_EQ(chain->Present(0, 0), Result::DeviceHung);
}

} // namespace
} // namespace Vellamorph::Platform::Test
