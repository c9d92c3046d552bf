#include "D3D11TestDevice.h"

#include "Platform/GPU/Device.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/SwapChain.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::D3D11DeviceTest;

class FrameCycleTest : public D3D11DeviceTest {
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(device->Reset(64, 36, 0, 0));
        }
    }
};

TEST_F(FrameCycleTest, InjectedHangIsLoggedReleasesResourcesAndThrows)
{
    TestSupport::LogCapture log;
    ASSERT_NE(device->GetOffscreenColour(), nullptr);
    device->GetDevice()->InjectDeviceLoss(Platform::Result::DeviceHung);
    EXPECT_THROW(device->BeginFrame(), std::exception);
    EXPECT_TRUE(log.Contains("The D3D11 Device has been lost (DXGI_ERROR_DEVICE_HUNG). This is bad. If in Ostrel, "
                             "the host application should determine why the device has been lost."));
    EXPECT_TRUE(device->IsDeviceLost());
    EXPECT_EQ(device->GetOffscreenColour(), nullptr);
    EXPECT_EQ(device->GetOutputSDR(), nullptr);
    // The device stays lost; the check is not made again.
    EXPECT_TRUE(device->BeginFrame());
    EXPECT_FALSE(device->EndFrame());
    EXPECT_FALSE(device->Present(0));
    EXPECT_FALSE(device->PresentFeeds(nullptr, 0));
}

TEST_F(FrameCycleTest, BeginFramePushesAndClearsTheOffscreenTargets)
{
    RenderTarget* colour = device->GetOffscreenColour();
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(device->GetOffscreenDepth(), nullptr);
    EXPECT_EQ(colour->GetWidth(), 64u);
    EXPECT_EQ(colour->GetHeight(), 36u);
    EXPECT_EQ(colour->GetFormat(), 10u);
    EXPECT_EQ(device->GetOutputSDR()->GetFormat(), 28u);
    EXPECT_EQ(device->GetOutputHDR(), nullptr);  // 8-bit back buffer
    colour->Clear(0xFFFFFFFFu);

    ASSERT_TRUE(device->BeginFrame());
    EXPECT_TRUE(device->IsInFrame());
    ASSERT_EQ(device->GetTargetStackDepth(), 1u);
    EXPECT_EQ(device->GetTopTargets()->targets[0], colour);
    EXPECT_EQ(device->GetTopTargets()->depth, device->GetOffscreenDepth());
    const auto bytes = ReadTexture(colour->GetTexture()->GetTexture(), 64, 36, 10, 8);
    ASSERT_EQ(bytes.size(), 64u * 36u * 8u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), long(bytes.size()));

    const int32_t frames = device->GetFrameCounter();
    ASSERT_TRUE(device->EndFrame());
    EXPECT_FALSE(device->IsInFrame());
    EXPECT_EQ(device->GetTargetStackDepth(), 0u);
    EXPECT_EQ(device->GetFrameCounter(), frames + 1);
}

TEST_F(FrameCycleTest, EndFrameWithoutBeginWarnsAndGoesOn)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(device->EndFrame());
    EXPECT_TRUE(log.Contains("Not began frame."));
}

struct AovFormat {
    int32_t bit;
    uint32_t format;
};

class AovFormatTest : public ::testing::TestWithParam<AovFormat> {};

TEST_P(AovFormatTest, ClassGivesTheFormat) { EXPECT_EQ(RenderDevice::GetFormatForAOV(GetParam().bit), GetParam().format); }

INSTANTIATE_TEST_SUITE_P(Bits, AovFormatTest,
                         ::testing::Values(AovFormat{1, 41}, AovFormat{2, 28}, AovFormat{3, 28}, AovFormat{8, 28},
                                           AovFormat{4, 2}, AovFormat{7, 2}, AovFormat{0, 10}, AovFormat{9, 10}),
                         [](const auto& info) { return "Bit" + std::to_string(info.param.bit); });

TEST_F(FrameCycleTest, AovTargetsFollowTheMaskAndAreGivenBackNextFrame)
{
    device->aovMask = (1u << 1) | (1u << 4);
    ASSERT_TRUE(device->BeginFrame());
    ASSERT_NE(device->GetAOVTarget(0), nullptr);
    ASSERT_NE(device->GetAOVTarget(1), nullptr);
    EXPECT_EQ(device->GetAOVTarget(0)->GetFormat(), 41u);
    EXPECT_EQ(device->GetAOVTarget(1)->GetFormat(), 2u);
    EXPECT_EQ(device->GetAOVTarget(0)->GetWidth(), 64u);
    EXPECT_EQ(device->GetAOVTarget(2), nullptr);
    ASSERT_TRUE(device->EndFrame());
    device->aovMask = 0;
    ASSERT_TRUE(device->BeginFrame());
    EXPECT_EQ(device->GetAOVTarget(0), nullptr);
    ASSERT_TRUE(device->EndFrame());
}

TEST_F(FrameCycleTest, MoreThanSevenAovBitsUseSevenSlotsWithAWarning)
{
    TestSupport::LogCapture log;
    device->aovMask = 0x3FFu;  // ten bits
    ASSERT_TRUE(device->BeginFrame());
    EXPECT_TRUE(log.Contains("BeginFrame: 10 AOVs requested; only the first 7 are rendered."));
    for (uint32_t slot = 0; slot < RenderDevice::kMaxAOVTargets; ++slot)
        EXPECT_NE(device->GetAOVTarget(slot), nullptr) << slot;
    EXPECT_EQ(device->GetAOVTarget(RenderDevice::kMaxAOVTargets), nullptr);
    ASSERT_TRUE(device->EndFrame());
}

struct Mapping {
    const char* name;
    int32_t mode;
    float configuredScaleX;
    uint32_t sw, sh, bw, bh;
    float scaleX, scaleY;
    int32_t filter;
};

class PresentMappingTest : public D3D11DeviceTest, public ::testing::WithParamInterface<Mapping> {};

TEST_P(PresentMappingTest, ScaleAndFilter)
{
    const Mapping& m = GetParam();
    device->outputScalingMode = m.mode;
    device->outputScaleX = m.configuredScaleX;
    device->outputScaleY = 1.0f;
    const auto result = device->GetPresentMapping(m.sw, m.sh, m.bw, m.bh, false);
    EXPECT_NEAR(result.scale[0], m.scaleX, 1e-4);
    EXPECT_NEAR(result.scale[1], m.scaleY, 1e-4);
    EXPECT_EQ(result.filter, m.filter);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PresentMappingTest,
    // A 16:9 source on a 16:10 window fills the width and is letterboxed: y scales by 0.9.
    ::testing::Values(Mapping{"AspectOnTallerWindow", 1, 1.0f, 1920, 1080, 1920, 1200, 1.0f, 0.9f, 2},
                      Mapping{"AspectOnEqualWindow", 1, 1.0f, 1920, 1080, 1920, 1080, 1.0f, 1.0f, 0},
                      Mapping{"AspectOnWiderWindow", 1, 1.0f, 1000, 1000, 2000, 1000, 0.5f, 1.0f, 2},
                      Mapping{"RatioHalfIsBicubic", 2, 0.5f, 960, 540, 1920, 1080, 0.25f, 0.5f, 2},
                      Mapping{"RatioAboveHalfIsPoint", 2, 0.6f, 960, 540, 1920, 1080, 0.3f, 0.5f, 0},
                      Mapping{"Stretch", 0, 0.7f, 640, 480, 1920, 1080, 0.7f, 1.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameCycleTest, ResetResizesTheOffscreenTargetsAndRefusesZero)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(device->Reset(1280, 720, 0, 0));
    EXPECT_TRUE(log.Contains("Resetting D3D11 Device to size 1280 x 720"));
    EXPECT_EQ(device->GetOffscreenColour()->GetWidth(), 1280u);
    EXPECT_EQ(device->GetOutputSDR()->GetHeight(), 720u);
    EXPECT_EQ(device->GetOffscreenDepth()->GetWidth(), 1280u);
    EXPECT_EQ(device->GetOutputViewport().width, 1280.0f);

    EXPECT_FALSE(device->Reset(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Reset of D3D11 Device to size 0 x 0 requested, ignored."));
    EXPECT_EQ(device->GetOffscreenColour()->GetWidth(), 1280u);

    EXPECT_TRUE(device->Reset(2, 2, 2, 2));
    EXPECT_EQ(device->GetOffscreenColour()->GetWidth(), 4u);
}

TEST_F(FrameCycleTest, HeadlessPresentFlushesAndNegativeIntervalPresentsNothing)
{
    ASSERT_TRUE(device->BeginFrame());
    ASSERT_TRUE(device->EndFrame());
    EXPECT_TRUE(device->Present(0));
    EXPECT_TRUE(device->PresentSwapChains(-1));
    EXPECT_EQ(device->GetSwapChainCount(), 0u);
}

TEST_F(FrameCycleTest, SwapChainOperationsRefuseNull)
{
    EXPECT_FALSE(device->BeginSwapChainFrame(nullptr));
    device->EndSwapChainFrame(nullptr);
    EXPECT_EQ(device->CreateSwapChain(nullptr), nullptr);
    EXPECT_EQ(device->GetTargetStackDepth(), 0u);
}

// Windows that are never shown have no surface: no swap chain, and the device goes on.
TEST_F(FrameCycleTest, WindowsWithoutADisplayGetNoSwapChain)
{
    ASSERT_TRUE(TestSupport::UseOffscreenWindows());
    auto* window = new Core::Window();
    ASSERT_TRUE(window->Create(10, 10, "hidden", 0));
    TestSupport::LogCapture log;
    EXPECT_EQ(device->CreateSwapChain(window), nullptr);
    EXPECT_TRUE(log.Contains("Creating swap chain: 16 x 16"));
    EXPECT_TRUE(log.Contains("Swap chain create result: -2005270524"));
    EXPECT_TRUE(log.Contains("Failed to create swap chain."));

    RenderDevice second;
    Core::RenderDeviceSettings settings;
    Core::Array<Core::Window*> windows;
    windows.PushBack(window);
    device.reset();
    ASSERT_TRUE(second.Create(settings, windows));
    EXPECT_TRUE(log.Contains("Swap Chain creation failed: -2005270524"));
    EXPECT_EQ(second.GetSwapChainCount(), 0u);
    EXPECT_TRUE(second.Present(0));
    second.Close();
    window->Release();
}

TEST_F(FrameCycleTest, FlushOnARemovedDeviceReturnsAtOnce)
{
    device->GetDevice()->InjectDeviceLoss(Platform::Result::DeviceRemoved);
    const auto start = std::chrono::steady_clock::now();
    device->Flush(true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(FrameCycleTest, LostAndResetNotificationsReachListenersAndResetTheCounter)
{
    ASSERT_TRUE(device->BeginFrame());
    ASSERT_TRUE(device->EndFrame());
    ASSERT_GT(device->GetFrameCounter(), 0);
    TestSupport::LogCapture log;
    EXPECT_TRUE(device->OnLostDevice());
    EXPECT_TRUE(device->OnResetDevice());
    EXPECT_TRUE(log.Contains("OnLostDevice"));
    EXPECT_TRUE(log.Contains("OnResetDevice"));
    EXPECT_EQ(device->GetFrameCounter(), 0);
}

// ---- capture ------------------------------------------------------------------------------

struct CaptureSize {
    uint32_t format;
    uint32_t bytes;
};

class CaptureFormatTest : public FrameCycleTest, public ::testing::WithParamInterface<CaptureSize> {};

TEST_P(CaptureFormatTest, ResizeOutputMakesStagingTextureAndBuffer)
{
    device->ResizeOutput(64, 36, GetParam().format);
    ASSERT_NE(device->GetCaptureTexture(), nullptr);
    EXPECT_EQ(device->GetCaptureTexture()->GetWidth(), 64u);
    EXPECT_EQ(device->GetCaptureTexture()->GetHeight(), 36u);
    EXPECT_EQ(device->GetCaptureTexture()->GetDesc().usage, Platform::Usage::Staging);
    EXPECT_EQ(device->GetCaptureBufferSize(), 64u * 36u * GetParam().bytes);
    EXPECT_TRUE(device->CaptureScreenCaptureData(0));
    device->ReleaseCaptureTextures();
    EXPECT_EQ(device->GetCaptureTexture(), nullptr);
    EXPECT_EQ(device->GetCaptureBuffer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, CaptureFormatTest,
                         ::testing::Values(CaptureSize{28, 4}, CaptureSize{2, 16}, CaptureSize{10, 8},
                                           CaptureSize{54, 2}, CaptureSize{41, 4}),
                         [](const auto& info) { return "Format" + std::to_string(info.param.format); });

TEST_F(FrameCycleTest, CaptureWithoutResizeOutputFails)
{
    EXPECT_FALSE(device->CaptureScreenCaptureData(0));
    EXPECT_FALSE(device->SaveScreenCapture(u"/tmp/never.png", false, 3));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST_F(FrameCycleTest, SavedCaptureIsAPngOfTheOutputSize)
{
    TestSupport::TempFolder folder;
    device->ResizeOutput(64, 36, 28);
    ASSERT_TRUE(device->CaptureScreenCaptureData(0));
    const std::string path = folder / "frame.png";
    ASSERT_TRUE(device->SaveScreenCapture(std::u16string(path.begin(), path.end()), false, 3));
    const auto bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(BigEndian(bytes, 16), 64u);
    EXPECT_EQ(BigEndian(bytes, 20), 36u);
}

struct Thumb {
    const char* name;
    uint32_t w, h, tw, th;
    float scaleX, scaleY;
};

class ThumbnailScaleTest : public ::testing::TestWithParam<Thumb> {};

TEST_P(ThumbnailScaleTest, CoversTheThumbnailKeepingAspect)
{
    float scale[2];
    RenderDevice::GetThumbnailScale(GetParam().w, GetParam().h, GetParam().tw, GetParam().th, scale);
    EXPECT_NEAR(scale[0], GetParam().scaleX, 1e-4);
    EXPECT_NEAR(scale[1], GetParam().scaleY, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailScaleTest,
                         ::testing::Values(Thumb{"WideOutput", 64, 36, 16, 16, 1.7778f, 1.0f},
                                           Thumb{"FullHd", 1920, 1080, 256, 256, 1.7778f, 1.0f},
                                           Thumb{"TallSource", 1080, 1920, 256, 256, 1.0f, 1.7778f},
                                           // A request clamped to the source keeps the source's aspect.
                                           Thumb{"ClampedToSource", 1920, 1080, 1920, 1080, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameCycleTest, ThumbnailOfASingleSampleSourceIsCopiedAndWritten)
{
    TestSupport::TempFolder folder;
    TestSupport::LogCapture log;
    auto* source = new RenderTarget();
    ASSERT_TRUE(source->Create(64, 36, 28, 1));
    const std::string path = folder / "thumb.jpg";
    EXPECT_TRUE(device->CaptureThumbnail(std::u16string(path.begin(), path.end()), 16, 16, source));
    source->Release();
    EXPECT_FALSE(log.Contains("ResolveSubresource"));
    const auto bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes[1], 'P');  // PNG whatever the extension
    EXPECT_EQ(BigEndian(bytes, 16), 16u);
    EXPECT_EQ(BigEndian(bytes, 20), 16u);
}

TEST_F(FrameCycleTest, ThumbnailWithoutOffscreenTargetFails)
{
    device->GetDevice()->InjectDeviceLoss(Platform::Result::DeviceRemoved);
    EXPECT_THROW(device->BeginFrame(), std::exception);
    EXPECT_FALSE(device->CaptureThumbnail(u"/tmp/none.png", 16, 16, static_cast<RenderTarget*>(nullptr)));
}

} // namespace
} // namespace Vellamorph::D3D11
