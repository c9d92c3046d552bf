// The player's message pump and frame loop, and the output window's reactions to quit keys,
// maximising and the full-screen hot key, run on offscreen windows with a counting device.
#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "Platform/Window/Monitors.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/KeyboardEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/DocumentTreeSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellamorph::FXApplication {
namespace {

using namespace Platform;

// What the device saw; it outlives the device, which the loop deletes at shut-down.
struct DeviceLog {
    int toggles = 0;
    int frames = 0;
    std::vector<int32_t> intervals;
};

class CountingDevice : public Core::BaseRenderDevice {
public:
    CountingDevice(DeviceLog& log, int32_t width, int32_t height) : m_log(log)
    {
        m_settings.width = width;
        m_settings.height = height;
    }
    bool ToggleFullscreen() override
    {
        ++m_log.toggles;
        return true;
    }
    bool PresentFeeds(Core::OutputFeedManager*, int32_t syncInterval) override
    {
        m_log.intervals.push_back(syncInterval);
        return true;
    }
    void UpdateFrameTimings() override { ++m_log.frames; }

private:
    DeviceLog& m_log;
};

struct MouseRecord {
    float x, y, x2, y2;
    int32_t px, py, px2, py2, dx, dy;
    bool left, right, third;
    int32_t wheel;
};

// What reached the scene; it outlives the document, which the loop deletes at shut-down.
struct InputLog {
    std::vector<int32_t> keys;
    std::vector<bool> quitWaiting;  // per key: the quit message was already queued
    std::vector<MouseRecord> mice;
};

class InputRecorder : public FXBase::NodeDoubles::TestEffect {
public:
    explicit InputRecorder(InputLog& log) : m_log(log) {}
    void HandleEvent(FXBase::Event* event) override
    {
        if (event->GetType() == FXBase::EventType::Keyboard) {
            m_log.keys.push_back(static_cast<FXBase::KeyboardEvent*>(event)->key);
            WindowMessage waiting;
            m_log.quitWaiting.push_back(PeekWindowMessage(waiting, false) && waiting.message == WM_QUIT);
        } else if (event->GetType() == FXBase::EventType::Mouse) {
            const auto* m = static_cast<FXBase::MouseEvent*>(event);
            m_log.mice.push_back(MouseRecord{m->position[0], m->position[1], m->position2[0], m->position2[1],
                                             m->pixel[0], m->pixel[1], m->pixel2[0], m->pixel2[1], m->movement[0],
                                             m->movement[1], m->leftButton, m->rightButton, m->thirdButton,
                                             m->wheelDelta});
        }
    }

private:
    InputLog& m_log;
};

class TestApplication : public Application {
public:
    int ShowSetupDialog(StartupOptions&) override { return 1; }
    void ClientHook() override {}
    bool ShowMouseCursor() override { return true; }

    // A device of the given output size, owned by the application from here on.
    void GiveDevice(DeviceLog& log, int32_t width, int32_t height)
    {
        renderDevice = new CountingDevice(log, width, height);
    }

    Core::Window* OpenWindow(int32_t width, int32_t height, bool fullscreen)
    {
        auto* window = new Core::Window();
        const uint32_t flags = Core::Window::kVisible | (fullscreen ? Core::Window::kFullscreen : 0u);
        EXPECT_TRUE(window->Create(width, height, "MainLoopTest", flags));
        window->AddEventListener(this);
        windows.PushBack(window);
        return window;
    }

    // The played record (id 1) over a document of one scene with one layer holding a
    // recorder node; the scene ends at endTicks.
    LoadedDocument* AddPlayedDocument(InputLog& log, double endTicks, int32_t endBehavior)
    {
        auto* record = new LoadedDocument(this);
        record->id = nextDocumentId++;
        record->document = new FXBase::Document();
        record->document->Initialise();
        record->document->settings.endBehavior = endBehavior;
        settings.endBehavior = endBehavior;
        auto* scene = new FXBase::Scene();
        FXBase::Layer* layer = FXBase::TreeDoubles::NewLayer("L1", {{0, 1000000}});
        auto* recorder = new InputRecorder(log);
        FXBase::TreeDoubles::AddSegments(recorder->m_time, {{0, 1000000}});
        layer->AddNode(recorder);
        recorder->Release();
        scene->AddLayer(layer);
        record->document->AddScene(scene);
        scene->Release();
        record->scene = scene;
        record->end = endTicks;
        loadedDocuments.push_back(record);
        return record;
    }

    bool PendingDeviceChange() const { return pendingDeviceChange; }
    std::array<float, 2> LastNormalised() const { return lastMouseNormalised; }
    std::array<int32_t, 2> LastPixel() const { return lastMouse; }
    size_t WindowCount() const { return windows.Count(); }
    bool HasDevice() const { return renderDevice != nullptr; }
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::UseOffscreenWindows());
        TestSupport::DrainMessages();
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        TestSupport::DrainMessages();
        SDL_SetModState(KMOD_NONE);
        ClearSimulatedMonitors();
    }

    // Whether a quit message with code 0 waits, taking every waiting message.
    static bool QuitPosted()
    {
        bool quit = false;
        WindowMessage m;
        while (PollMessage(m))
            quit = quit || (m.message == WM_QUIT && m.wParam == 0);
        return quit;
    }
};

struct WindowEventCase {
    const char* name;
    uint32_t message;
    uint64_t wParam;
    bool fixedViewport;
    bool controlDown;
    int64_t result;
    bool quits;
    bool pending;
};

class WindowEvents : public MainLoopTest, public ::testing::WithParamInterface<WindowEventCase> {};

TEST_P(WindowEvents, ReactionAndResult)
{
    const WindowEventCase& c = GetParam();
    TestApplication app;
    app.GetOptions().fixedViewport = c.fixedViewport;
    SDL_SetModState(c.controlDown ? KMOD_LCTRL : KMOD_NONE);
    EXPECT_EQ(app.OnWindowEvent(nullptr, c.message, c.wParam, 0), c.result);
    EXPECT_EQ(QuitPosted(), c.quits);
    EXPECT_EQ(app.PendingDeviceChange(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, WindowEvents,
    ::testing::Values(
        WindowEventCase{"EscapeQuits", WM_KEYDOWN, VK_ESCAPE, false, false, 1, true, false},
        WindowEventCase{"EscapeWithFixedViewportDoesNothing", WM_KEYDOWN, VK_ESCAPE, true, false, 0, false, false},
        WindowEventCase{"ControlQQuits", WM_KEYDOWN, 'Q', false, true, 1, true, false},
        WindowEventCase{"ControlQQuitsWithFixedViewport", WM_KEYDOWN, 'Q', true, true, 1, true, false},
        WindowEventCase{"QAloneDoesNothing", WM_KEYDOWN, 'Q', false, false, 0, false, false},
        WindowEventCase{"F4IsHandledOnly", WM_KEYDOWN, VK_F4, false, false, 1, false, false},
        WindowEventCase{"OtherKeyIsNotHandled", WM_KEYDOWN, 'A', false, true, 0, false, false},
        WindowEventCase{"AltEnterHotKeyTogglesFullScreen", WM_HOTKEY, 0xD000, false, false, 1, false, true},
        WindowEventCase{"OtherHotKeyIsNotHandled", WM_HOTKEY, 0xD001, false, false, 0, false, false},
        WindowEventCase{"MaximisingTogglesFullScreen", WM_SIZE, SIZE_MAXIMIZED, false, false, 1, false, true},
        WindowEventCase{"MinimisingIsHandled", WM_SIZE, SIZE_MINIMIZED, false, false, 1, false, false},
        WindowEventCase{"RestoringIsNotHandled", WM_SIZE, SIZE_RESTORED, false, false, 0, false, false},
        WindowEventCase{"SystemCommandOutsideFullScreen", WM_SYSCOMMAND, SC_MOVE, false, false, 0, false, false},
        WindowEventCase{"CaptureChangedIsNotHandled", WM_CAPTURECHANGED, 0, false, false, 0, false, false}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(MainLoopTest, FullScreenWindowTakesHitTestsAndSystemCommands)
{
    TestApplication app;
    app.OpenWindow(64, 48, true);
    EXPECT_EQ(app.OnWindowEvent(nullptr, WM_NCHITTEST, 0, 0), 1);
    for (uint64_t command : {SC_SIZE, SC_MOVE, SC_MAXIMIZE, SC_KEYMENU, SC_MONITORPOWER})
        EXPECT_EQ(app.OnWindowEvent(nullptr, WM_SYSCOMMAND, command, 0), 1) << command;
    EXPECT_EQ(app.OnWindowEvent(nullptr, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    PostQuit(0);
    EXPECT_EQ(app.MainLoop(), 0);
}

TEST_F(MainLoopTest, MinimisingMinimisesTheFirstWindow)
{
    TestApplication app;
    Core::Window* window = app.OpenWindow(64, 48, false);
    EXPECT_EQ(app.OnWindowEvent(window, WM_SIZE, SIZE_MINIMIZED, 0), 1);
    EXPECT_TRUE(IsWindowMinimized(window->GetHandle()));
    // A minimised window blocks on the queue: the quit message still ends the loop.
    PostQuit(0);
    EXPECT_EQ(app.MainLoop(), 0);
}

TEST_F(MainLoopTest, KeysReachTheSceneBeforeTheWindowQuits)
{
    InputLog log;
    TestApplication app;
    Core::Window* window = app.OpenWindow(64, 48, false);
    app.AddPlayedDocument(log, 1000000, 0);
    PostMessageToWindow(window->GetHandle(), WM_KEYDOWN, 'A', 0);
    PostMessageToWindow(window->GetHandle(), WM_KEYDOWN, 0x10000 | VK_SPACE, 0);
    PostMessageToWindow(window->GetHandle(), WM_KEYUP, 'A', 0);
    PostMessageToWindow(window->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_EQ(log.keys, (std::vector<int32_t>{'A', VK_SPACE, VK_ESCAPE}));
    EXPECT_EQ(log.quitWaiting, (std::vector<bool>{false, false, false}));
    // Shut-down released the documents, the device and the windows.
    EXPECT_EQ(app.WindowCount(), 0u);
    EXPECT_FALSE(app.HasDevice());
    EXPECT_TRUE(app.GetLoadedDocuments().empty());
}

TEST_F(MainLoopTest, TheQuitMessageCodeIsTheResult)
{
    TestApplication app;
    app.OpenWindow(64, 48, false);
    PostQuit(3);
    EXPECT_EQ(app.MainLoop(), 3);
}

TEST_F(MainLoopTest, MouseIsNormalisedOverTheWidescreenViewport)
{
    // Widescreen code 1 on 1920 x 1200: the viewport is 0,60 to 1920,1140.
    InputLog log;
    DeviceLog device;
    TestApplication app;
    Core::Window* window = app.OpenWindow(1920, 1200, false);
    app.GetOptions().widescreenMode = 1;
    app.GiveDevice(device, 1920, 1200);
    app.AddPlayedDocument(log, 1000000, 0);
    const WindowHandle h = window->GetHandle();
    PostMessageToWindow(h, WM_LBUTTONDOWN, MK_LBUTTON, PackWords(960, 600));
    PostMessageToWindow(h, WM_MOUSEMOVE, MK_LBUTTON, PackWords(0, 60));
    PostMessageToWindow(h, WM_LBUTTONUP, 0, PackWords(1920, 1140));
    PostMessageToWindow(h, WM_RBUTTONDOWN, MK_RBUTTON, PackWords(480, 330));
    PostMessageToWindow(h, WM_MOUSEWHEEL, uint64_t(uint16_t(int16_t(-120))) << 16, PackWords(480, 330));
    PostQuit(0);
    EXPECT_EQ(app.MainLoop(), 0);

    ASSERT_EQ(log.mice.size(), 5u);
    const MouseRecord& centre = log.mice[0];
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.x2, 0.0f);
    EXPECT_FLOAT_EQ(centre.y2, 0.0f);
    EXPECT_EQ(centre.px, 960);
    EXPECT_EQ(centre.py, 600);
    EXPECT_EQ(centre.px2, 960);
    EXPECT_EQ(centre.py2, 600);
    EXPECT_EQ(centre.dx, 960);
    EXPECT_EQ(centre.dy, 600);
    EXPECT_TRUE(centre.left);
    EXPECT_FALSE(centre.right);
    EXPECT_FALSE(centre.third);
    EXPECT_EQ(centre.wheel, 0);

    const MouseRecord& topLeft = log.mice[1];
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    EXPECT_EQ(topLeft.dx, -960);
    EXPECT_EQ(topLeft.dy, -540);
    EXPECT_TRUE(topLeft.left);

    const MouseRecord& bottomRight = log.mice[2];
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_FALSE(bottomRight.left);

    EXPECT_FLOAT_EQ(log.mice[3].x, -0.5f);
    EXPECT_FLOAT_EQ(log.mice[3].y, 0.5f);
    EXPECT_TRUE(log.mice[3].right);
    EXPECT_EQ(log.mice[4].wheel, -120);
    EXPECT_TRUE(log.mice[4].right);
    EXPECT_EQ(log.mice[4].dx, 0);
}

TEST_F(MainLoopTest, FullScreenMouseIsRescaledFromTheDisplayMode)
{
    InputLog log;
    DeviceLog device;
    TestApplication app;
    Core::Window* window = app.OpenWindow(1280, 720, true);
    app.GiveDevice(device, 1280, 720);
    app.AddPlayedDocument(log, 1000000, 0);
    // The display runs at 1920 x 1080 while the full-screen window is 1280 x 720.
    SetSimulatedMonitors({MonitorDesc{{0, 0, 1920, 1080}, 1920, 1080}});
    PostMessageToWindow(window->GetHandle(), WM_MOUSEMOVE, 0, PackWords(960, 540));
    PostQuit(0);
    EXPECT_EQ(app.MainLoop(), 0);
    ASSERT_EQ(log.mice.size(), 1u);
    EXPECT_EQ(log.mice[0].px, 640);
    EXPECT_EQ(log.mice[0].py, 360);
    EXPECT_FLOAT_EQ(log.mice[0].x, 0.0f);
    EXPECT_FLOAT_EQ(log.mice[0].y, 0.0f);
}

TEST_F(MainLoopTest, WithoutADeviceTheMouseIsIgnored)
{
    InputLog log;
    TestApplication app;
    Core::Window* window = app.OpenWindow(64, 48, false);
    app.AddPlayedDocument(log, 1000000, 0);
    PostMessageToWindow(window->GetHandle(), WM_MOUSEMOVE, 0, PackWords(10, 10));
    PostQuit(0);
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_TRUE(log.mice.empty());
    EXPECT_EQ(app.LastPixel(), (std::array<int32_t, 2>{0, 0}));
}

struct ToggleCase {
    const char* name;
    uint32_t message;
    uint64_t wParam;
};

class FullScreenToggle : public MainLoopTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(FullScreenToggle, TogglesOnTheNextFrame)
{
    InputLog log;
    DeviceLog device;
    TestApplication app;
    Core::Window* window = app.OpenWindow(64, 48, false);
    app.GiveDevice(device, 64, 48);
    // End behaviour 2 with the end at 0: the first frame finishes the play.
    app.AddPlayedDocument(log, 0, 2);
    app.GetOptions().forceFPS = true;
    PostMessageToWindow(window->GetHandle(), GetParam().message, GetParam().wParam, 0);
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_EQ(device.toggles, 1);
    EXPECT_EQ(device.frames, 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, FullScreenToggle,
                         ::testing::Values(ToggleCase{"AltEnterHotKey", WM_HOTKEY, 0xD000},
                                           ToggleCase{"Maximise", WM_SIZE, SIZE_MAXIMIZED}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST_F(MainLoopTest, HeadlessRunRendersEveryPassUntilFinished)
{
    // Time base 6000 at a forced 30 frames a second: 200 ticks a frame, the end at 600.
    InputLog log;
    DeviceLog device;
    TestApplication app;
    app.GiveDevice(device, 64, 48);
    app.AddPlayedDocument(log, 600, 2);
    app.GetOptions().forceFPS = true;
    app.GetOptions().forcedFPS = 30;
    app.GetOptions().windowed = true;
    app.GetOptions().syncInterval = 2;
    // Without a window nothing is fetched: a posted quit does not end the run.
    PostQuit(5);
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_EQ(device.frames, 3);
    EXPECT_EQ(device.intervals, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_FALSE(app.HasDevice());
    WindowMessage m;
    ASSERT_TRUE(PollMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(MainLoopTest, FullScreenPresentsWithIntervalOne)
{
    InputLog log;
    DeviceLog device;
    TestApplication app;
    app.GiveDevice(device, 64, 48);
    app.AddPlayedDocument(log, 0, 2);
    app.GetOptions().forceFPS = true;
    app.GetOptions().windowed = false;
    app.GetOptions().syncInterval = 2;
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_EQ(device.intervals, (std::vector<int32_t>{1}));
}

TEST_F(MainLoopTest, AFrameThatCouldNotBeSavedEndsTheRunWithAFailure)
{
    // The counting device captures nothing, so the automated-testing frame is never saved.
    InputLog log;
    DeviceLog device;
    TestApplication app;
    app.GiveDevice(device, 64, 48);
    app.AddPlayedDocument(log, 1000000, 0);
    app.GetOptions().projectPath = u"/shows/opening";
    app.GetOptions().automatedTesting = true;
    app.GetOptions().automatedTestingValue = 1;
    app.GetOptions().automatedTestingFolder = u"/out";
    TestSupport::LogCapture capture;
    EXPECT_EQ(app.MainLoop(), -1);
    EXPECT_EQ(device.frames, 2);
    EXPECT_TRUE(capture.Contains("Application::MainLoop: the automated-testing frame could not be saved"));
}

TEST_F(MainLoopTest, HeadlessWithoutADocumentEndsAtOnce)
{
    TestApplication app;
    EXPECT_EQ(app.MainLoop(), 0);
}

} // namespace
} // namespace Vellamorph::FXApplication
