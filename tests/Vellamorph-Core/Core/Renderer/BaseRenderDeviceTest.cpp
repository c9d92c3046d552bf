#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"

#include "Platform/Window/WindowConstants.h"
#include "Vellamorph-Core/Core/Renderer/BaseSwapChain.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Vellamorph;
using Core::BaseRenderDevice;

namespace {

struct Viewport {
    int32_t x, y, w, h;
    bool operator==(const Viewport&) const = default;
};

// The base with its viewport and present calls made visible.
class TestDevice : public BaseRenderDevice {
public:
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override { viewports.push_back({x, y, w, h}); }
    bool Present(int32_t syncInterval) override
    {
        presents.push_back(syncInterval);
        return presentResult;
    }
    // Settings without windows, which Create refuses.
    void SetSettings(const Core::RenderDeviceSettings& s) { m_settings = s; }
    std::vector<Viewport> viewports;
    std::vector<int32_t> presents;
    bool presentResult = true;
};

struct TestListener : Core::RenderDeviceListener {
    explicit TestListener(std::vector<TestListener*>* order = nullptr) : order(order) {}
    bool OnLostDevice() override
    {
        ++lost;
        if (order)
            order->push_back(this);
        if (removeOnCall)
            BaseRenderDevice::GetInstance()->RemoveListener(removeOnCall);
        return lostResult;
    }
    bool OnResetDevice() override
    {
        ++reset;
        if (order)
            order->push_back(this);
        return resetResult;
    }
    int lost = 0;
    int reset = 0;
    bool lostResult = true;
    bool resetResult = true;
    std::vector<TestListener*>* order;
    Core::RenderDeviceListener* removeOnCall = nullptr;
};

struct Releaser {
    void operator()(Core::RefCounter* o) const { o->Release(); }
};
using WindowRef = std::unique_ptr<Core::Window, Releaser>;

Core::Array<Core::Window*> ListOf(std::initializer_list<Core::Window*> windows)
{
    Core::Array<Core::Window*> list;
    for (auto* w : windows)
        list.PushBack(w);
    return list;
}

TEST(BaseRenderDevice, ConstructionRecordsTheInstanceAndDefaults)
{
    EXPECT_EQ(BaseRenderDevice::GetInstance(), nullptr);
    {
        TestDevice device;
        EXPECT_EQ(BaseRenderDevice::GetInstance(), &device);
        const auto& s = device.GetSettings();
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 480);
        EXPECT_EQ(s.value4, 3);
        EXPECT_EQ(s.multisample, 0);
        EXPECT_FALSE(s.fullscreen);
        EXPECT_EQ(device.outputScaleX, 1.0f);
        EXPECT_EQ(device.outputOffsetX, 0.0f);
        EXPECT_EQ(device.hmdResolutionDivisor, 100);
        EXPECT_EQ(device.keyOutputWindow, -1);
        EXPECT_EQ(device.outputTransferMode, 1);
        EXPECT_EQ(device.aovMask, 0u);
        EXPECT_EQ(device.GetWindows().Count(), 0u);
        EXPECT_FALSE(device.IsPassOpen());
        EXPECT_EQ(device.CreateHMD(0), 3);
        EXPECT_FALSE(device.IsDeviceLost());
    }
    EXPECT_EQ(BaseRenderDevice::GetInstance(), nullptr);
}

TEST(BaseRenderDevice, DestroyingAReplacedDeviceLeavesTheNewerInstance)
{
    TestSupport::LogCapture log;
    auto* first = new TestDevice;
    auto* second = new TestDevice;
    EXPECT_EQ(BaseRenderDevice::GetInstance(), second);
    delete first;
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "m_instance == this");
    EXPECT_EQ(log.records[0].message, "");
    EXPECT_EQ(BaseRenderDevice::GetInstance(), second);
    delete second;
    EXPECT_EQ(BaseRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(log.records.size(), 1u);
}

TEST(BaseRenderDevice, NullListenerIsRefused)
{
    TestSupport::LogCapture log;
    TestDevice device;
    EXPECT_FALSE(device.AddListener(nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "listener != 0");
    EXPECT_EQ(log.records[0].message, "invalid listener ptr");
    EXPECT_EQ(log.records[0].file, "Vellamorph-Core/Core/Renderer/BaseRenderDevice.cpp");
    EXPECT_TRUE(device.GetListeners().empty());
}

TEST(BaseRenderDevice, ListenerAddedTwiceIsRemovedOnce)
{
    TestDevice device;
    TestListener l;
    EXPECT_TRUE(device.AddListener(&l));
    EXPECT_TRUE(device.AddListener(&l));
    EXPECT_EQ(device.GetListeners().size(), 1u);
    EXPECT_TRUE(device.RemoveListener(&l));
    EXPECT_TRUE(device.GetListeners().empty());
    EXPECT_FALSE(device.RemoveListener(&l));
}

TEST(BaseRenderDevice, LostDeviceWithoutListenersLogsAndSucceeds)
{
    TestSupport::LogCapture log;
    TestDevice device;
    EXPECT_TRUE(device.OnLostDevice());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 0);
    EXPECT_EQ(log.records[0].message, "lost renderdevice");
    log.Clear();
    EXPECT_TRUE(device.OnResetDevice());
    EXPECT_TRUE(log.records.empty());
}

TEST(BaseRenderDevice, EveryListenerHearsOfLostAndResetDevice)
{
    TestDevice device;
    TestListener a, b, c;
    device.AddListener(&a);
    device.AddListener(&b);
    device.AddListener(&c);
    EXPECT_TRUE(device.OnLostDevice());
    EXPECT_TRUE(device.OnResetDevice());
    for (auto* l : {&a, &b, &c}) {
        EXPECT_EQ(l->lost, 1);
        EXPECT_EQ(l->reset, 1);
    }
}

TEST(BaseRenderDevice, AFailingListenerStopsTheNotification)
{
    TestDevice device;
    std::vector<TestListener*> order;
    std::array<TestListener, 3> listeners{TestListener(&order), TestListener(&order), TestListener(&order)};
    for (auto& l : listeners)
        device.AddListener(&l);
    // The set's order decides who comes after the failing one.
    std::vector<TestListener*> setOrder;
    for (auto* l : device.GetListeners())
        setOrder.push_back(static_cast<TestListener*>(l));
    setOrder[1]->resetResult = false;
    EXPECT_FALSE(device.OnResetDevice());
    EXPECT_EQ(order, (std::vector<TestListener*>{setOrder[0], setOrder[1]}));
    EXPECT_EQ(setOrder[2]->reset, 0);

    order.clear();
    setOrder[0]->lostResult = false;
    EXPECT_FALSE(device.OnLostDevice());
    EXPECT_EQ(order, (std::vector<TestListener*>{setOrder[0]}));
}

TEST(BaseRenderDevice, AListenerLeavingDuringNotificationIsNotCalled)
{
    TestDevice device;
    std::vector<TestListener*> order;
    std::array<TestListener, 2> listeners{TestListener(&order), TestListener(&order)};
    device.AddListener(&listeners[0]);
    device.AddListener(&listeners[1]);
    TestListener* first = static_cast<TestListener*>(*device.GetListeners().begin());
    TestListener* second = first == &listeners[0] ? &listeners[1] : &listeners[0];
    first->removeOnCall = second;
    EXPECT_TRUE(device.OnLostDevice());
    EXPECT_EQ(order, (std::vector<TestListener*>{first}));
    EXPECT_EQ(device.GetListeners().size(), 1u);
}

class RenderDeviceWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestSupport::UseOffscreenWindows()); }
    void TearDown() override { TestSupport::DrainMessages(); }
    WindowRef MakeWindow()
    {
        WindowRef w(new Core::Window);
        EXPECT_TRUE(w->Create(320, 200, "output", 0x01));
        return w;
    }
};

TEST_F(RenderDeviceWindows, CreateWithoutWindowsFailsAndKeepsTheDevice)
{
    TestDevice device;
    WindowRef kept = MakeWindow();
    Core::RenderDeviceSettings first;
    first.width = 1280;
    ASSERT_TRUE(device.Create(first, ListOf({kept.get()})));

    TestSupport::LogCapture log;
    Core::RenderDeviceSettings second;
    second.width = 99;
    EXPECT_FALSE(device.Create(second, Core::Array<Core::Window*>()));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "windows.size()");
    EXPECT_EQ(log.records[0].message, "invalid window");
    EXPECT_EQ(device.GetSettings().width, 1280);
    ASSERT_EQ(device.GetWindows().Count(), 1u);
    EXPECT_EQ(device.GetWindows()[0], kept.get());

    log.Clear();
    EXPECT_FALSE(device.Create(second, ListOf({kept.get(), nullptr})));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid window");
    EXPECT_EQ(kept->GetRefCount(), 2);
    device.Close();
    kept->Close();
}

TEST_F(RenderDeviceWindows, CreateKeepsSettingsAndWindowsAndSwitchesToFullScreen)
{
    TestDevice device;
    WindowRef a = MakeWindow();
    WindowRef b = MakeWindow();
    Core::RenderDeviceSettings s;
    s.adapterName = "Adapter (0)";
    s.outputName = "DISPLAY1";
    s.width = 1920;
    s.height = 1080;
    s.fullscreen = true;
    s.vsync = true;
    s.refreshRate = 60;
    s.backBuffer16 = 1;
    ASSERT_TRUE(device.Create(s, ListOf({a.get(), b.get()})));
    EXPECT_EQ(device.GetSettings().adapterName, "Adapter (0)");
    EXPECT_EQ(device.GetSettings().outputName, "DISPLAY1");
    EXPECT_EQ(device.GetSettings().refreshRate, 60);
    EXPECT_EQ(device.GetSettings().backBuffer16, 1);
    ASSERT_EQ(device.GetWindows().Count(), 2u);
    EXPECT_EQ(device.GetWindows()[0], a.get());
    EXPECT_EQ(device.GetWindows()[1], b.get());
    for (auto* w : {a.get(), b.get()}) {
        EXPECT_TRUE(w->IsFullscreen());
        EXPECT_EQ(Platform::GetWindowStyle(w->GetHandle()), Platform::WS_POPUP | Platform::WS_VISIBLE);
        EXPECT_EQ(w->GetRefCount(), 2);
    }
    int32_t x, y, w, h;
    device.GetViewport(x, y, w, h);
    EXPECT_EQ((Viewport{x, y, w, h}), (Viewport{0, 0, 1920, 1080}));

    TestListener listener;
    device.AddListener(&listener);
    TestSupport::LogCapture log;
    device.Close();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "BaseRenderDevice.Close");
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(device.GetWindows().Count(), 0u);
    EXPECT_EQ(device.GetListeners().size(), 1u);
    EXPECT_EQ(device.GetSettings().width, 1920);
    device.RemoveListener(&listener);
    a->Close();
    b->Close();
}

TEST_F(RenderDeviceWindows, CreateAgainReplacesTheWindows)
{
    TestDevice device;
    WindowRef a = MakeWindow();
    WindowRef b = MakeWindow();
    ASSERT_TRUE(device.Create({}, ListOf({a.get(), b.get()})));
    EXPECT_FALSE(a->IsFullscreen());
    ASSERT_TRUE(device.Create({}, ListOf({b.get()})));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 2);

    // A window whose only other reference was the device's survives being given again.
    Core::Window* only = new Core::Window;
    ASSERT_TRUE(device.Create({}, ListOf({only})));
    only->Release();
    ASSERT_TRUE(device.Create({}, ListOf({only})));
    EXPECT_EQ(only->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    device.Close();
    a->Close();
    b->Close();
}

TEST_F(RenderDeviceWindows, DestroyingAnUnclosedDeviceReleasesItsWindows)
{
    WindowRef a = MakeWindow();
    {
        TestDevice device;
        ASSERT_TRUE(device.Create({}, ListOf({a.get()})));
        EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Close();
}

TEST(BaseRenderDevice, AovMaskCountAndIndexes)
{
    TestDevice device;
    device.aovMask = 0b10110;
    EXPECT_EQ(device.GetAOVCount(), 3);
    EXPECT_EQ(device.GetAOVId(0), 1);
    EXPECT_EQ(device.GetAOVId(1), 2);
    EXPECT_EQ(device.GetAOVId(2), 4);
    EXPECT_EQ(device.GetAOVId(3), -1);
    EXPECT_EQ(device.GetAOVId(-1), -1);
    device.aovMask = 0x80000001u;
    EXPECT_EQ(device.GetAOVCount(), 2);
    EXPECT_EQ(device.GetAOVId(1), 31);
    device.aovMask = 0;
    EXPECT_EQ(device.GetAOVCount(), 0);
    EXPECT_EQ(device.GetAOVId(0), -1);
}

struct AovFormatCase {
    int32_t id;
    int32_t format;
};

class AovFormatTest : public ::testing::TestWithParam<AovFormatCase> {};

TEST_P(AovFormatTest, ClassOfTheAov) { EXPECT_EQ(Core::GetAOVFormat(GetParam().id), GetParam().format); }

INSTANTIATE_TEST_SUITE_P(Ids, AovFormatTest,
                         ::testing::Values(AovFormatCase{0, 6}, AovFormatCase{1, 9}, AovFormatCase{2, 0},
                                           AovFormatCase{3, 0}, AovFormatCase{4, 7}, AovFormatCase{5, 7},
                                           AovFormatCase{6, 7}, AovFormatCase{7, 7}, AovFormatCase{8, 0},
                                           AovFormatCase{9, 6}, AovFormatCase{1024, 7}, AovFormatCase{-1, 6}),
                         [](const auto& info) {
                             return "Id" + std::to_string(info.param.id < 0 ? 0 : info.param.id) +
                                    (info.param.id < 0 ? "Negative" : "");
                         });

struct AspectCase {
    const char* name;
    int32_t mode;
    int32_t width, height;
    Viewport expected;
};

class AspectViewportTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(AspectViewportTest, FitsTheRatio)
{
    TestDevice device;
    const auto& c = GetParam();
    Core::RenderDeviceSettings s;
    s.width = c.width;
    s.height = c.height;
    s.aspectRatioMode = c.mode;
    device.SetSettings(s);
    device.SetAspectViewport();
    ASSERT_EQ(device.viewports.size(), 1u);
    EXPECT_EQ(device.viewports[0], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AspectViewportTest,
    ::testing::Values(AspectCase{"Mode0_16x12", 0, 1920, 1080, {240, 0, 1440, 1080}},
                      AspectCase{"Mode1_16x9", 1, 1920, 1080, {0, 0, 1920, 1080}},
                      AspectCase{"Mode5_32x9", 5, 1920, 1080, {0, 270, 1920, 540}},
                      AspectCase{"Mode6_9x16", 6, 1920, 1080, {656, 0, 607, 1080}},
                      AspectCase{"Mode11_1x1", 11, 1920, 1080, {420, 0, 1080, 1080}},
                      AspectCase{"Mode12_Own", 12, 1920, 1080, {0, 0, 1920, 1080}},
                      AspectCase{"Unknown", 99, 1280, 1024, {0, 152, 1280, 720}},
                      AspectCase{"Mode12_ZeroHeight", 12, 1920, 0, {0, 0, 1920, 0}},
                      AspectCase{"Mode12_ZeroSize", 12, 0, 0, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BaseRenderDevice, ViewportRectClampsAtZero)
{
    TestDevice device;
    device.SetViewportRect(-10, 20, 100, 10);
    device.SetViewportRect(5, 6, 105, 206);
    ASSERT_EQ(device.viewports.size(), 2u);
    EXPECT_EQ(device.viewports[0], (Viewport{0, 20, 110, 0}));
    EXPECT_EQ(device.viewports[1], (Viewport{5, 6, 100, 200}));
}

TEST(BaseRenderDevice, PresentFeedsWarnsEveryTimeAndAnswersPresent)
{
    TestSupport::LogCapture log;
    TestDevice device;
    device.presentResult = false;
    EXPECT_FALSE(device.PresentFeeds(nullptr, 2));
    device.presentResult = true;
    EXPECT_TRUE(device.PresentFeeds(nullptr, 1));
    EXPECT_EQ(device.presents, (std::vector<int32_t>{2, 1}));
    ASSERT_EQ(log.records.size(), 2u);
    for (const auto& r : log.records) {
        EXPECT_EQ(r.level, 1);
        EXPECT_EQ(r.message, "No implementation of PresentFeeds() - falling back to Present()");
    }
}

TEST(BaseRenderDevice, RenderInfoTextIsReplaced)
{
    TestDevice device;
    device.SetRenderInfoText("frame 1");
    EXPECT_EQ(device.GetRenderInfoText(), "frame 1");
    device.SetRenderInfoText(device.GetRenderInfoText());
    EXPECT_EQ(device.GetRenderInfoText(), "frame 1");
}

TEST(BaseSwapChain, StoresItsRectangleAndPresents)
{
    auto* chain = new Core::BaseSwapChain;
    EXPECT_EQ(chain->GetRefCount(), 1);
    EXPECT_EQ(chain->window, nullptr);
    EXPECT_EQ(chain->hidden, 0);
    chain->SetRect(10, 20, 640, 480);
    EXPECT_EQ(chain->left, 10);
    EXPECT_EQ(chain->top, 20);
    EXPECT_EQ(chain->right, 650);
    EXPECT_EQ(chain->bottom, 500);
    chain->SetRect(INT32_MAX - 1, 0, 100, 1);
    EXPECT_EQ(chain->right, INT32_MAX);
    EXPECT_TRUE(chain->Present(1));
    chain->Release();
}

} // namespace
