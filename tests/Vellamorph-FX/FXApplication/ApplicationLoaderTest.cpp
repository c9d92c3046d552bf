#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-D3D11/D3D11TestDevice.h"

#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "Vellamorph-Core/Core/Renderer/BaseDrawContext.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-D3D11/DrawContext.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/ApplicationLoader.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Vellamorph::FXApplication {
namespace {

// ---- test doubles ---------------------------------------------------------------------------

// A resource whose own draw action only counts its calls.
class DrawnResource : public FXBase::Resource {
public:
    DrawnResource() : FXBase::Resource(nullptr) {}
    const char* GetClassGuid() const override { return "test-drawn-resource"; }
    std::u16string GetFileName() const override { return u""; }
    std::string GetTypeName() const override { return "Test"; }
    bool ApplySpecial(FXBase::Node* node) override
    {
        ++draws;
        withNode = withNode || node != nullptr;
        return true;
    }
    int draws = 0;
    bool withNode = false;
};

// A progress scene that records the times it was updated and rendered with.
class RecordingScene : public FXBase::Scene {
public:
    void Update(FXBase::UpdateRecord& record) override { updates.push_back(record); }
    void Render(FXBase::RenderContext& context) override { renders.push_back(context); }
    std::vector<FXBase::UpdateRecord> updates;
    std::vector<FXBase::RenderContext> renders;
};

// A render device that counts its frames; it can refuse them.
class CountingDevice : public Core::BaseRenderDevice {
public:
    bool BeginFrame() override
    {
        ++begins;
        if (!acceptFrames)
            return false;
        m_passOpen = true;
        return true;
    }
    bool EndFrame() override
    {
        ++ends;
        m_passOpen = false;
        return true;
    }
    bool Present(int32_t syncInterval) override
    {
        presents.push_back(syncInterval);
        return true;
    }
    bool acceptFrames = true;
    int begins = 0;
    int ends = 0;
    std::vector<int32_t> presents;
};

// The shell with its loading-screen state in reach and a stopwatch the test moves on: each
// tick advances it by `step` seconds.
class LoaderApplication : public Application {
public:
    ~LoaderApplication() override { ReleaseLoaderImages(); }
    int ShowSetupDialog(StartupOptions&) override { return 1; }
    void ClientHook() override {}

    using Application::loaderImage;
    using Application::loaderLastDrawn;
    using Application::loaderTimer;
    using Application::loadingResource;
    using Application::loadingScreenEnabled;
    using Application::renderDevice;
    using Application::secondLoaderImage;
    using Application::secondLoadingResource;

    void TickLoaderStopwatch(Core::PerfTimer& stopwatch) override
    {
        stopwatch.previousCount = stopwatch.lastCount;
        stopwatch.lastCount += int64_t(std::llround(step * double(stopwatch.frequency)));
        ++ticks;
    }
    double step = 0.0;
    int ticks = 0;
};

// ---- geometry -------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    int32_t width, height;
    float progress;
    LoaderRect image, barBack, barProgress;
};

class LoaderLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

void ExpectRect(const LoaderRect& actual, const LoaderRect& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST_P(LoaderLayoutTest, PictureAndBarRectangles)
{
    const LayoutCase& c = GetParam();
    const LoaderLayout layout = ComputeLoaderLayout(c.width, c.height, c.progress);
    ExpectRect(layout.image, c.image, "image");
    ExpectRect(layout.barBack, c.barBack, "bar");
    ExpectRect(layout.barProgress, c.barProgress, "progress");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LoaderLayoutTest,
    ::testing::Values(
        LayoutCase{"FullHd", 1920, 1080, 0.5f, {448, 28, 1472, 1052}, {760, 690, 1160, 710}, {760, 690, 960, 710}},
        LayoutCase{"Svga", 800, 600, 1.0f, {0, -100, 800, 700}, {200, 450, 600, 470}, {200, 450, 600, 470}},
        LayoutCase{"NothingDone", 800, 600, 0.0f, {0, -100, 800, 700}, {200, 450, 600, 470}, {200, 450, 200, 470}},
        // Odd sizes halve toward zero, also for a negative top.
        LayoutCase{"OddSize", 1281, 721, 0.25f, {128, -151, 1152, 873}, {440, 510, 840, 530}, {440, 510, 540, 530}},
        LayoutCase{"Small", 400, 360, 0.375f, {0, -20, 400, 380}, {0, 330, 400, 350}, {0, 330, 150, 350}}),
    Vellamorph::TestSupport::NameFromLabel());

struct OverlayCase {
    const char* name;
    double seconds;
    bool hasSecond;
    bool second;
    float angle;
};

class LoaderOverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(LoaderOverlayTest, PictureAndAngle)
{
    const LoaderOverlay overlay = ChooseLoaderOverlay(GetParam().seconds, GetParam().hasSecond);
    EXPECT_EQ(overlay.second, GetParam().second);
    EXPECT_FLOAT_EQ(overlay.angle, GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Times, LoaderOverlayTest,
                         ::testing::Values(OverlayCase{"Start", 0.0, true, false, 0.0f},
                                           OverlayCase{"JustBeforeFive", 4.99, true, false, 0.0f},
                                           OverlayCase{"AtFive", 5.0, true, true, 0.0f},
                                           OverlayCase{"TenSeconds", 10.0, true, true, -1.0f},
                                           OverlayCase{"NoSecondPicture", 10.0, false, false, -1.0f}),
                         Vellamorph::TestSupport::NameFromLabel());

// ---- the throttle and the project's loading resources ----------------------------------------

class LoaderResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.loadingScreenEnabled = true;
        app.renderDevice = &device;
        app.loadingResource = &first;
    }
    void TearDown() override
    {
        app.renderDevice = nullptr;
        app.loadingResource = nullptr;
        app.secondLoadingResource = nullptr;
        // Counted objects go by their last reference.
        EXPECT_EQ(first.Release(), 0);
        EXPECT_EQ(second.Release(), 0);
    }

    // One drawing request after the stopwatch moved on by step seconds.
    void Request(double step, float progress)
    {
        app.step = step;
        app.DrawLoadingProgress(progress);
    }

    CountingDevice device;
    DrawnResource& first = *new DrawnResource();
    DrawnResource& second = *new DrawnResource();
    LoaderApplication app;
};

struct ThrottleCase {
    const char* name;
    std::vector<double> steps;  // seconds between requests (the first from the stopwatch's start)
    int draws;
};

class LoaderThrottleTest : public LoaderResourceTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(LoaderThrottleTest, AtMostTenDrawingsASecond)
{
    for (double step : GetParam().steps)
        Request(step, 0.0f);
    EXPECT_EQ(first.draws, GetParam().draws);
    EXPECT_EQ(device.begins, GetParam().draws);
    EXPECT_EQ(device.ends, GetParam().draws);
    EXPECT_EQ(device.presents, std::vector<int32_t>(size_t(GetParam().draws), 1));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LoaderThrottleTest,
    ::testing::Values(ThrottleCase{"FirstRequestDrawsNothing", {0.0}, 0},
                      ThrottleCase{"FiftyMillisecondsApartAtStart", {0.0, 0.05}, 0},
                      ThrottleCase{"FiftyMillisecondsApartLater", {0.2, 0.05}, 1},
                      ThrottleCase{"EveryHundredAndTwentyMilliseconds", {0.0, 0.12, 0.12, 0.12}, 3},
                      ThrottleCase{"SmallStepsAddUp", {0.0, 0.06, 0.06, 0.06, 0.06}, 2}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(LoaderResourceTest, TheStopwatchStartsAtTheFirstRequestAndRecordsTheLastDrawing)
{
    EXPECT_FALSE(app.loaderTimer.IsRunning());
    Request(0.0, 0.0f);
    EXPECT_TRUE(app.loaderTimer.IsRunning());
    EXPECT_EQ(app.loaderLastDrawn, 0.0);
    Request(0.25, 0.0f);
    EXPECT_NEAR(app.loaderLastDrawn, 0.25, 1e-9);
    Request(0.05, 0.0f);
    EXPECT_NEAR(app.loaderLastDrawn, 0.25, 1e-9);  // not drawn: the time of the last drawing stays
}

struct ChoiceCase {
    const char* name;
    bool withSecond;
    float progress;
    int firstDraws, secondDraws;
};

class LoadingResourceChoiceTest : public LoaderResourceTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LoadingResourceChoiceTest, SecondResourceTakesOverAfterSixTenths)
{
    if (GetParam().withSecond)
        app.secondLoadingResource = &second;
    Request(0.0, 0.0f);
    Request(0.2, GetParam().progress);
    EXPECT_EQ(first.draws, GetParam().firstDraws);
    EXPECT_EQ(second.draws, GetParam().secondDraws);
    EXPECT_FALSE(first.withNode);  // drawn over the output, for no node
}

INSTANTIATE_TEST_SUITE_P(Progress, LoadingResourceChoiceTest,
                         ::testing::Values(ChoiceCase{"HalfShowsTheFirst", true, 0.5f, 1, 0},
                                           ChoiceCase{"SixTenthsStillTheFirst", true, 0.6f, 1, 0},
                                           ChoiceCase{"SevenTenthsShowsTheSecond", true, 0.7f, 0, 1},
                                           ChoiceCase{"WithoutSecondTheFirst", false, 0.7f, 1, 0}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(LoaderResourceTest, LoadProgressFillsThreeQuartersOfTheBar)
{
    // The whole load reaches 0.75: past the second resource's 0.6; 0.8 of it is exactly 0.6.
    app.secondLoadingResource = &second;
    Request(0.0, 0.0f);
    app.step = 0.2;
    app.OnLoadProgress(nullptr, 0.8f);
    EXPECT_EQ(first.draws, 1);
    app.OnLoadProgress(nullptr, 1.0f);
    EXPECT_EQ(second.draws, 1);
}

TEST_F(LoaderResourceTest, AnOpenFrameIsUsedAndLeftOpen)
{
    ASSERT_TRUE(device.BeginFrame());
    Request(0.0, 0.0f);
    Request(0.2, 0.0f);
    EXPECT_EQ(first.draws, 1);
    EXPECT_EQ(device.begins, 1);
    EXPECT_EQ(device.ends, 0);
    EXPECT_TRUE(device.presents.empty());
    EXPECT_TRUE(device.IsPassOpen());
}

TEST_F(LoaderResourceTest, ARefusedFrameDrawsNothing)
{
    device.acceptFrames = false;
    Request(0.0, 0.0f);
    Request(0.2, 0.0f);
    EXPECT_EQ(device.begins, 1);
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(device.ends, 0);
}

TEST_F(LoaderResourceTest, ADisabledScreenDrawsNothing)
{
    app.loadingScreenEnabled = false;
    Request(0.0, 0.0f);
    Request(0.5, 0.5f);
    app.OnLoadProgress(nullptr, 1.0f);
    EXPECT_EQ(first.draws, 0);
    EXPECT_EQ(device.begins, 0);
    EXPECT_EQ(app.ticks, 0);
    EXPECT_FALSE(app.loaderTimer.IsRunning());
}

TEST_F(LoaderResourceTest, WithoutDrawContextTheBuiltInScreenIsSkipped)
{
    app.loadingResource = nullptr;
    Request(0.0, 0.0f);
    Request(0.2, 0.3f);
    EXPECT_EQ(device.begins, 0);
    EXPECT_EQ(app.loaderImage, nullptr);
}

TEST_F(LoaderResourceTest, SettersStoreTheResources)
{
    app.SetLoadingScreenResource(&second);
    app.SetSecondLoadingScreenResource(&first);
    EXPECT_EQ(app.loadingResource, &second);
    EXPECT_EQ(app.secondLoadingResource, &first);
}

TEST_F(LoaderResourceTest, HeadlessInitialisationLeavesTheQueueAndDrawsNothingYet)
{
    Platform::ClearMessages();
    app.GetOptions().headless = true;
    Platform::PostMessageToWindow(nullptr, 0x0400, 1, 2);
    EXPECT_TRUE(app.InitialiseLoader());
    EXPECT_TRUE(app.loaderTimer.IsRunning());  // the first request started the stopwatch
    EXPECT_EQ(first.draws, 0);
    Platform::WindowMessage message;
    EXPECT_TRUE(Platform::PollMessage(message));
    EXPECT_EQ(message.message, 0x0400u);
    Platform::ClearMessages();
}

TEST_F(LoaderResourceTest, InitialisationTakesOneMessage)
{
    Platform::ClearMessages();
    Platform::PostMessageToWindow(nullptr, 0x0400, 1, 2);
    Platform::PostMessageToWindow(nullptr, 0x0401, 3, 4);
    EXPECT_TRUE(app.InitialiseLoader());
    Platform::WindowMessage message;
    ASSERT_TRUE(Platform::PollMessage(message));
    EXPECT_EQ(message.message, 0x0401u);
    EXPECT_FALSE(Platform::PollMessage(message));
}

TEST_F(LoaderResourceTest, AQuitMessageIsKeptForTheMainLoop)
{
    Platform::ClearMessages();
    Platform::PostQuit(3);
    EXPECT_TRUE(app.InitialiseLoader());
    Platform::WindowMessage message;
    ASSERT_TRUE(Platform::PollMessage(message));
    EXPECT_EQ(message.message, Platform::WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    Platform::ClearMessages();
}

// ---- the end of the load --------------------------------------------------------------------

struct HoldCase {
    const char* name;
    bool fadeLoader;
    bool withScene;
    bool withResource;
    bool acceptFrames;
    int frames;       // frames drawn (begun, ended and presented)
    int sceneFrames;  // of which the progress scene drew
    int resourceFrames;
    int ticks;        // stopwatch ticks of the play-out
};

class LoaderHoldTest : public ::testing::TestWithParam<HoldCase> {};

// A play-out ticked every 50 ms: 0.03 of the fade a tick reaches 1 after 34 ticks, and one
// frame more is drawn.
INSTANTIATE_TEST_SUITE_P(
    Settings, LoaderHoldTest,
    ::testing::Values(HoldCase{"HoldsTheProgressSceneEnd", false, true, false, true, 4, 4, 0, 0},
                      HoldCase{"NothingWithoutProgressScene", false, false, true, true, 0, 0, 0, 0},
                      HoldCase{"RefusedFramesAreSkipped", false, true, false, false, 0, 0, 0, 0},
                      HoldCase{"FadesTheProgressScene", true, true, true, true, 35, 35, 0, 35},
                      HoldCase{"FadesTheLoadingResource", true, false, true, true, 35, 0, 35, 35},
                      HoldCase{"FadesNothingVisible", true, false, false, true, 35, 0, 0, 35},
                      HoldCase{"RefusedFramesStillEndOnTime", true, true, true, false, 0, 0, 0, 35}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_P(LoaderHoldTest, FramesOfTheEndOfLoad)
{
    const HoldCase& c = GetParam();
    CountingDevice device;
    device.acceptFrames = c.acceptFrames;
    DrawnResource& resource = *new DrawnResource();
    auto* scene = new RecordingScene();
    {
        FXBase::Document document;
        document.settings.fadeLoader = c.fadeLoader;
        if (c.withScene)
            document.progressScene = scene;
        LoaderApplication app;
        app.renderDevice = &device;
        app.step = 0.05;
        if (c.withResource)
            app.loadingResource = &resource;
        app.OnLoadFinished();
        EXPECT_EQ(device.ends, c.frames);
        EXPECT_EQ(device.presents, std::vector<int32_t>(size_t(c.frames), 1));
        EXPECT_EQ(int(scene->updates.size()), c.sceneFrames);
        EXPECT_EQ(int(scene->renders.size()), c.sceneFrames);
        EXPECT_EQ(resource.draws, c.resourceFrames);
        EXPECT_EQ(app.ticks, c.ticks);
        if (c.fadeLoader) {
            // About 1 / 0.6 seconds of the stopwatch, one tick more at most.
            EXPECT_GE(app.ticks * app.step, 1.0 / 0.6);
            EXPECT_LE(app.ticks * app.step, 1.0 / 0.6 + 2 * app.step);
        }
        document.progressScene = nullptr;
        app.renderDevice = nullptr;
        app.loadingResource = nullptr;
    }
    scene->Release();
    resource.Release();
}

TEST(LoaderHold, TheProgressSceneShowsItsLastTick)
{
    CountingDevice device;
    auto* scene = new RecordingScene();
    {
        FXBase::Document document;
        document.settings.fadeLoader = false;
        document.progressScene = scene;
        LoaderApplication app;
        app.renderDevice = &device;
        app.OnLoadFinished();
        ASSERT_EQ(scene->updates.size(), 4u);
        // A scene without layers ends at 0: its last tick is -1.
        const FXBase::UpdateRecord& u = scene->updates[0];
        EXPECT_EQ(u.localTime, -1.0);
        EXPECT_EQ(u.documentTime, -1.0);
        EXPECT_EQ(u.localTime2, -1.0);
        EXPECT_EQ(u.documentTime2, -1.0);
        EXPECT_EQ(u.frameStep, double(0.1f));
        EXPECT_FALSE(u.playing);
        EXPECT_FALSE(u.skip);
        const FXBase::RenderContext& r = scene->renders[3];
        EXPECT_EQ(r.localTime, -1.0);
        EXPECT_EQ(r.documentTime2, -1.0);
        EXPECT_EQ(r.frameStep, double(0.1f));
        EXPECT_TRUE(r.playing);
        document.progressScene = nullptr;
        app.renderDevice = nullptr;
    }
    scene->Release();
}

TEST(LoaderHold, NoCurrentDocumentDoesNothing)
{
    ASSERT_EQ(FXBase::Document::GetCurrent(), nullptr);
    CountingDevice device;
    LoaderApplication app;
    app.renderDevice = &device;
    app.OnLoadFinished();
    EXPECT_EQ(device.begins, 0);
    app.renderDevice = nullptr;
}

// ---- the built-in screen on the GPU ---------------------------------------------------------

float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h >> 15) << 31;
    const int32_t exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return sign ? -value : value;
}

class BuiltInLoaderTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        context = static_cast<D3D11::DrawContext*>(device->GetDrawContext());
        ASSERT_NE(context, nullptr);
        app = std::make_unique<LoaderApplication>();
        app->loadingScreenEnabled = true;
        app->renderDevice = device.get();
    }
    void TearDown() override
    {
        // Gives back the loader images before the device goes; the device is the fixture's.
        if (app) {
            app->ReleaseLoaderImages();
            app->renderDevice = nullptr;
        }
        app.reset();
        D3D11DeviceTest::TearDown();
    }
    // The RGBA of one pixel of the offscreen frame (half floats).
    std::array<float, 4> FramePixel(uint32_t x, uint32_t y)
    {
        D3D11::RenderTarget* frame = device->GetOffscreenColour();
        const auto bytes = ReadTexture(frame->GetTexture()->GetTexture(), frame->GetWidth(), frame->GetHeight(), 10, 8);
        const size_t at = (size_t(y) * frame->GetWidth() + x) * 8;
        std::array<float, 4> rgba{};
        for (int i = 0; i < 4; ++i) {
            uint16_t h;
            std::memcpy(&h, bytes.data() + at + 2 * i, 2);
            rgba[i] = HalfToFloat(h);
        }
        return rgba;
    }

    D3D11::DrawContext* context = nullptr;
    std::unique_ptr<LoaderApplication> app;
};

TEST_F(BuiltInLoaderTest, BothPicturesDecodeToTheirFullSize)
{
    for (int32_t index : {0, 1}) {
        size_t size = 0;
        const uint8_t* png = GetLoaderImageData(index, size);
        ASSERT_NE(png, nullptr);
        EXPECT_GT(size, 1000u);
        Core::BaseTexture* texture = CreateLoaderTexture(*context, png, size);
        ASSERT_NE(texture, nullptr) << index;
        EXPECT_EQ(texture->GetName(), u"loader");
        EXPECT_EQ(static_cast<D3D11::Texture*>(texture)->GetWidth(), 1024u);
        EXPECT_EQ(static_cast<D3D11::Texture*>(texture)->GetHeight(), 1024u);
        EXPECT_EQ(texture->GetRefCount(), 2);  // the context's and the caller's
        texture->Release();
    }
    size_t size = 7;
    EXPECT_EQ(GetLoaderImageData(2, size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(BuiltInLoaderTest, BrokenPictureMakesNoTexture)
{
    TestSupport::LogCapture log;
    size_t size = 0;
    const uint8_t* png = GetLoaderImageData(0, size);
    std::vector<uint8_t> broken(png, png + 200);  // the header and the start of the data
    std::vector<uint8_t> noise(64, 0x5A);
    const uint32_t before = context->GetRegisteredTextureCount();
    EXPECT_EQ(CreateLoaderTexture(*context, broken.data(), broken.size()), nullptr);
    EXPECT_EQ(CreateLoaderTexture(*context, noise.data(), noise.size()), nullptr);
    EXPECT_EQ(CreateLoaderTexture(*context, nullptr, 0), nullptr);
    EXPECT_EQ(context->GetRegisteredTextureCount(), before);
    EXPECT_TRUE(log.Contains("Loading screen: the loader image could not be decoded"));
}

TEST_F(BuiltInLoaderTest, ImagesAreMadeAtTheFirstDrawingAndReleasedAtUnload)
{
    ASSERT_TRUE(device->Reset(400, 360, 0, 0));
    app->step = 0.0;
    app->DrawLoadingProgress(0.0f);
    EXPECT_EQ(app->loaderImage, nullptr);  // the first request draws nothing, so makes nothing
    app->step = 0.2;
    app->DrawLoadingProgress(0.0f);
    ASSERT_NE(app->loaderImage, nullptr);
    ASSERT_NE(app->secondLoaderImage, nullptr);
    EXPECT_EQ(context->FindTexture(u"loader"), app->loaderImage);
    EXPECT_FALSE(device->IsInFrame());  // the loader's own frame was ended
    EXPECT_EQ(app->loaderImage->GetRefCount(), 2);
    Core::BaseTexture* kept = app->loaderImage;
    app->ReleaseLoaderImages();
    EXPECT_EQ(app->loaderImage, nullptr);
    EXPECT_EQ(app->secondLoaderImage, nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);  // the draw context's own
}

TEST_F(BuiltInLoaderTest, BarAndPictureReachTheFrame)
{
    // 400 x 360: the picture fills the width (from y = -20) and the bar spans the width at
    // y 330 to 350; the load at half way fills 0.375 of it (150 pixels).
    ASSERT_TRUE(device->Reset(400, 360, 0, 0));
    ASSERT_TRUE(device->BeginFrame());
    app->step = 0.0;
    app->DrawLoadingProgress(0.0f);
    app->step = 0.2;
    app->OnLoadProgress(nullptr, 0.5f);
    EXPECT_TRUE(device->IsInFrame());  // drawn into the open frame, which stays open

    const auto done = FramePixel(10, 340);
    EXPECT_NEAR(done[0], 0.2f, 1e-3);
    EXPECT_NEAR(done[1], 0.2f, 1e-3);
    EXPECT_NEAR(done[2], 0.2f, 1e-3);
    // Solid fills add their alpha to what is there: picture, bar, progress.
    EXPECT_EQ(done[3], 3.0f);
    const auto lastDone = FramePixel(149, 349);
    EXPECT_NEAR(lastDone[0], 0.2f, 1e-3);
    const auto rest = FramePixel(150, 330);
    EXPECT_NEAR(rest[0], 0.1f, 1e-3);
    const auto end = FramePixel(399, 345);
    EXPECT_NEAR(end[0], 0.1f, 1e-3);

    // Above the bar the picture shows: its centre disc is bright blue, its corners dark.
    const auto centre = FramePixel(200, 180);
    EXPECT_GT(centre[2], 0.5f);
    EXPECT_GT(centre[2], centre[0]);
    const auto corner = FramePixel(2, 2);
    EXPECT_LT(corner[0], 0.05f);
    EXPECT_NEAR(corner[3], 1.0f, 1e-3);
    const auto belowBar = FramePixel(200, 355);
    EXPECT_LT(belowBar[0], 0.1f);  // picture again, not bar
    EXPECT_TRUE(device->EndFrame());
}

} // namespace
} // namespace Vellamorph::FXApplication
