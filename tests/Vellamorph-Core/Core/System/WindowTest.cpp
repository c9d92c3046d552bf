#include "Vellamorph-Core/Core/System/Window.h"

#include "Platform/Window/WindowConstants.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/OffscreenWindows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vellamorph;
using namespace Vellamorph::Platform;
using Core::Window;

namespace {

struct Releaser {
    void operator()(Core::RefCounter* o) const { o->Release(); }
};
using WindowRef = std::unique_ptr<Window, Releaser>;

struct Call {
    Window* window;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

struct Listener : Window::EventListener {
    explicit Listener(std::vector<std::string>* order = nullptr, std::string name = "") : order(order), name(name) {}
    int64_t OnWindowEvent(Window* window, uint32_t message, uint64_t wParam, int64_t lParam) override
    {
        calls.push_back({window, message, wParam, lParam});
        if (order)
            order->push_back(name);
        if (removeOnCall) {
            window->RemoveEventListener(removeOnCall);
        }
        return 99;  // ignored by the window
    }
    std::vector<Call> calls;
    std::vector<std::string>* order;
    std::string name;
    Window::EventListener* removeOnCall = nullptr;
};

// Stands in for a host application's window procedure.
std::vector<uint32_t> g_hostMessages;
int64_t HostProc(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam)
{
    g_hostMessages.push_back(message);
    return DefaultWindowProcedure(w, message, wParam, lParam);
}

int QuitMessages(int32_t* code = nullptr)
{
    int count = 0;
    WindowMessage m;
    while (PollMessage(m))
        if (m.message == WM_QUIT) {
            ++count;
            if (code)
                *code = static_cast<int32_t>(m.wParam);
        }
    return count;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::UseOffscreenWindows());
        TestSupport::DrainMessages();
        g_hostMessages.clear();
        RegisterWindowClass({"HostClass", 0, &HostProc, 0});
    }
    void TearDown() override
    {
        UnregisterWindowClass("HostClass");
        TestSupport::DrainMessages();
    }
    WindowHandle MakeHostWindow()
    {
        return CreateNativeWindow("HostClass", "host", WS_POPUP, 0, 0, 320, 240, nullptr);
    }
};

struct StyleCase {
    const char* name;
    uint32_t flags;
    bool parent;
    uint32_t style;
};

class WindowStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(WindowStyleTest, FlagsGiveTheStyle)
{
    EXPECT_EQ(Window::StyleForFlags(GetParam().flags, GetParam().parent), GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, WindowStyleTest,
    ::testing::Values(
        StyleCase{"VisiblePopup", 0x01, false, WS_POPUP | WS_VISIBLE},
        StyleCase{"FullscreenIgnoresFrame", 0x3F, false, WS_POPUP | WS_VISIBLE},
        StyleCase{"FramedHidden", 0x1E, false,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME},
        StyleCase{"Child", 0x01, true, WS_CHILD | WS_VISIBLE},
        StyleCase{"CaptionOnly", 0x02, false, WS_POPUP | WS_CAPTION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, NewWindowIsEmpty)
{
    WindowRef w(new Window);
    EXPECT_EQ(w->GetRefCount(), 1);
    EXPECT_EQ(w->GetHandle(), nullptr);
    EXPECT_FALSE(w->IsOwner());
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(w->IsActive());
    EXPECT_FALSE(w->IsFullscreen());
    EXPECT_EQ(w->GetRect(), (WindowRect{0, 0, 0, 0}));
}

TEST_F(WindowTest, CreateMakesAVisibleBorderlessPopup)
{
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(640, 480, "Vellamorph", 0x01, nullptr, 30, 40));
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records[0].level, 0);
    EXPECT_EQ(log.records[0].message, "Creating window, width: 640 height: 480");
    EXPECT_EQ(log.records[0].file, "Vellamorph-Core/Core/System/Window.cpp");
    EXPECT_TRUE(w->IsOwner());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(w->IsActive());
    EXPECT_FALSE(w->IsFullscreen());
    EXPECT_TRUE(IsWindowClassRegistered(Window::kClassName));
    EXPECT_EQ(GetWindowProperty(w->GetHandle(), Window::kPropertyName), w.get());
    EXPECT_EQ(GetWindowStyle(w->GetHandle()), WS_POPUP | WS_VISIBLE);
    WindowRect r;
    ASSERT_TRUE(GetWindowRect(w->GetHandle(), r));
    EXPECT_EQ(r, (WindowRect{30, 40, 670, 520}));  // no frame: window rectangle = client rectangle
    EXPECT_EQ(w->GetRect(), (WindowRect{0, 0, 640, 480}));
    w->Close();
}

TEST_F(WindowTest, FramedWindowWithoutVisibleFlagIsShownAnyway)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(200, 100, "framed", 0x1E));
    const uint32_t framed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    EXPECT_EQ(w->GetWindowedStyle(), framed);
    EXPECT_EQ(GetWindowStyle(w->GetHandle()), framed | WS_VISIBLE);
    WindowRect r;
    GetWindowRect(w->GetHandle(), r);
    const WindowRect outer = AdjustRectForStyle({0, 0, 200, 100}, framed);
    EXPECT_EQ(r.Width(), outer.Width());
    EXPECT_EQ(r.Height(), outer.Height());
    EXPECT_GT(r.Width(), 200);
    EXPECT_TRUE(w->IsVisible());
    w->Close();
}

TEST_F(WindowTest, FullscreenFlagSuppressesTheFrame)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(200, 100, "full", 0x3F));
    EXPECT_TRUE(w->IsFullscreen());
    EXPECT_EQ(w->GetWindowedStyle(), WS_POPUP | WS_VISIBLE);
    w->Close();
}

TEST_F(WindowTest, ChildHoldsAReferenceOnItsParent)
{
    WindowRef parent(new Window);
    ASSERT_TRUE(parent->Create(400, 300, "parent", 0x01));
    WindowRef child(new Window);
    ASSERT_TRUE(child->Create(100, 100, "child", 0x01, parent.get(), 10, 10));
    EXPECT_EQ(parent->GetRefCount(), 2);
    EXPECT_EQ(GetWindowStyle(child->GetHandle()), WS_CHILD | WS_VISIBLE);
    child->Close();
    EXPECT_EQ(parent->GetRefCount(), 1);
    EXPECT_EQ(child->GetParent(), nullptr);
    parent->Close();
}

TEST_F(WindowTest, CreateUnderAClosedParentFails)
{
    TestSupport::LogCapture log;
    WindowRef parent(new Window);
    WindowRef child(new Window);
    EXPECT_FALSE(child->Create(100, 100, "child", 0x01, parent.get()));
    EXPECT_EQ(child->GetHandle(), nullptr);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().level, 2);
    EXPECT_EQ(log.records.back().condition, "false");
    EXPECT_EQ(log.records.back().message, "unable to create window");
}

TEST_F(WindowTest, CloseDestroysTheWindowAndUnregistersTheClass)
{
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    WindowHandle h = w->GetHandle();
    log.Clear();
    w->Close();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Closing window");
    EXPECT_FALSE(IsNativeWindow(h));
    EXPECT_FALSE(IsWindowClassRegistered(Window::kClassName));
    EXPECT_EQ(w->GetHandle(), nullptr);
    EXPECT_FALSE(w->IsOwner());
    EXPECT_EQ(w->GetRect(), (WindowRect{0, 0, 0, 0}));
    // Closing from inside Close's own destruction posts no quit: the property is gone first.
    EXPECT_EQ(QuitMessages(), 0);

    // A second window after the first was closed registers the class again.
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    EXPECT_TRUE(IsWindowClassRegistered(Window::kClassName));
    w->Close();
}

TEST_F(WindowTest, CreatingAgainClosesTheFirstWindow)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    WindowHandle first = w->GetHandle();
    ASSERT_TRUE(w->Create(32, 32, "", 0x01));
    EXPECT_FALSE(IsNativeWindow(first));
    EXPECT_NE(w->GetHandle(), first);
    w->Close();
}

TEST_F(WindowTest, DestroyOnAnOwnedWindowPostsQuitOnce)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    TestSupport::DrainMessages();
    EXPECT_EQ(SendMessageToWindow(w->GetHandle(), WM_DESTROY, 0, 0), 1);
    int32_t code = -1;
    EXPECT_EQ(QuitMessages(&code), 1);
    EXPECT_EQ(code, 0);
    w->Close();
}

TEST_F(WindowTest, ClosingTheWindowFromTheDesktopQuitsAndLeavesCloseHarmless)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    TestSupport::DrainMessages();
    PostMessageToWindow(w->GetHandle(), WM_CLOSE, 0, 0);
    WindowMessage m;
    ASSERT_TRUE(PollMessage(m));
    DispatchMessageToWindow(m);
    EXPECT_FALSE(IsNativeWindow(w->GetHandle()));
    EXPECT_EQ(QuitMessages(), 1);
    w->Close();
    EXPECT_EQ(w->GetHandle(), nullptr);
}

struct MessageCase {
    const char* name;
    uint32_t message;
    uint64_t wParam;
    bool owner;
    int64_t result;
};

class WindowMessageResultTest : public WindowTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(WindowMessageResultTest, AnswersAndPassesToListeners)
{
    const auto& c = GetParam();
    WindowRef w(new Window);
    WindowHandle host = nullptr;
    if (c.owner) {
        ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    } else {
        host = MakeHostWindow();
        ASSERT_TRUE(w->CreateFromHandle(host, false));
    }
    Listener l;
    w->AddEventListener(&l);
    EXPECT_EQ(w->HandleMessage(w->GetHandle(), c.message, c.wParam, 7), c.result);
    ASSERT_EQ(l.calls.size(), 1u);
    EXPECT_EQ(l.calls[0].window, w.get());
    EXPECT_EQ(l.calls[0].message, c.message);
    EXPECT_EQ(l.calls[0].wParam, c.wParam);
    EXPECT_EQ(l.calls[0].lParam, 7);
    w->RemoveEventListener(&l);
    w->Close();
    DestroyNativeWindow(host);
    TestSupport::DrainMessages();
}

INSTANTIATE_TEST_SUITE_P(Messages, WindowMessageResultTest,
                         ::testing::Values(MessageCase{"CreateOwned", WM_CREATE, 0, true, 1},
                                           MessageCase{"CreateAdopted", WM_CREATE, 0, false, 1},
                                           MessageCase{"DestroyOwned", WM_DESTROY, 0, true, 1},
                                           MessageCase{"DestroyAdopted", WM_DESTROY, 0, false, 0},
                                           MessageCase{"Size", WM_SIZE, SIZE_MAXIMIZED, true, 0},
                                           MessageCase{"Activate", WM_ACTIVATEAPP, 1, true, 0},
                                           MessageCase{"KeyDown", WM_KEYDOWN, VK_ESCAPE, true, 0},
                                           MessageCase{"Unknown", 0x7FFF, 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SizeAndActivationTrackVisibility)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    w->HandleMessage(w->GetHandle(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(w->IsVisible());
    w->HandleMessage(w->GetHandle(), WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(w->IsVisible());
    w->HandleMessage(w->GetHandle(), WM_SIZE, SIZE_MAXHIDE, 0);
    EXPECT_FALSE(w->IsVisible());
    w->HandleMessage(w->GetHandle(), WM_SIZE, SIZE_MAXSHOW, 0);
    EXPECT_TRUE(w->IsVisible());
    w->HandleMessage(w->GetHandle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(w->IsActive());
    w->HandleMessage(w->GetHandle(), WM_ACTIVATEAPP, 5, 0);
    EXPECT_TRUE(w->IsActive());
    w->Close();
}

TEST_F(WindowTest, SdlMinimiseReachesTheWindowThroughTheMessageLoop)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(64, 64, "", 0x01));
    Listener l;
    w->AddEventListener(&l);
    TestSupport::DrainMessages();
    l.calls.clear();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    e.window.windowID = GetSdlWindowId(w->GetHandle());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    WindowMessage m;
    while (PollMessage(m))
        DispatchMessageToWindow(m);
    EXPECT_FALSE(w->IsVisible());
    ASSERT_EQ(l.calls.size(), 1u);
    EXPECT_EQ(l.calls[0].message, WM_SIZE);
    w->RemoveEventListener(&l);
    w->Close();
}

TEST_F(WindowTest, ListenersAreCalledInOrderAndOnlyOnce)
{
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    std::vector<std::string> order;
    Listener a(&order, "a"), b(&order, "b");
    EXPECT_TRUE(w->AddEventListener(&a));
    EXPECT_TRUE(w->AddEventListener(&b));
    EXPECT_FALSE(w->AddEventListener(&a));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_EQ(log.records[0].message, "listener allready registred");
    w->NotifyListeners(0x400, 1, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    w->RemoveEventListener(&a);
    w->RemoveEventListener(&b);
}

TEST_F(WindowTest, RemovingAnUnknownListenerReportsAndKeepsTheOthers)
{
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    std::vector<std::string> order;
    Listener a(&order, "a"), b(&order, "b"), c(&order, "c"), stranger;
    w->AddEventListener(&a);
    w->AddEventListener(&b);
    w->AddEventListener(&c);
    w->RemoveEventListener(&stranger);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "listener doesn't exist");
    w->RemoveEventListener(&b);
    w->NotifyListeners(0x400, 0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    w->RemoveEventListener(&a);
    w->RemoveEventListener(&c);
}

TEST_F(WindowTest, ListenerMayRemoveItselfOrALaterOneWhileCalled)
{
    WindowRef w(new Window);
    std::vector<std::string> order;
    Listener a(&order, "a"), b(&order, "b"), c(&order, "c");
    a.removeOnCall = &a;
    w->AddEventListener(&a);
    w->AddEventListener(&b);
    w->AddEventListener(&c);
    b.removeOnCall = &c;
    w->NotifyListeners(0x400, 0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    w->RemoveEventListener(&b);
}

TEST_F(WindowTest, DestroyingWithListenersReportsALeak)
{
    TestSupport::LogCapture log;
    Listener l;
    {
        WindowRef w(new Window);
        w->AddEventListener(&l);
    }
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().level, 2);
    EXPECT_EQ(log.records.back().condition, "m_eventListeners.size() == 0");
    EXPECT_EQ(log.records.back().message, "event listener leak");
}

TEST_F(WindowTest, AdoptingANullHandleFails)
{
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    EXPECT_FALSE(w->CreateFromHandle(nullptr, true));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "hwnd != 0");
    EXPECT_EQ(log.records[0].message, "illegal hwnd ptr");
    EXPECT_EQ(log.records[1].level, 0);
    EXPECT_EQ(log.records[1].message, "invalid hwnd ptr");
}

TEST_F(WindowTest, AdoptingAStaleHandleFails)
{
    WindowHandle host = MakeHostWindow();
    DestroyNativeWindow(host);
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    EXPECT_FALSE(w->CreateFromHandle(host, true));
    EXPECT_EQ(w->GetHandle(), nullptr);
}

TEST_F(WindowTest, AdoptedSubclassedWindowPassesMessagesOnAndIsRestoredOnClose)
{
    WindowHandle host = MakeHostWindow();
    TestSupport::LogCapture log;
    WindowRef w(new Window);
    ASSERT_TRUE(w->CreateFromHandle(host, true));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Creating window from hwnd, width: 320 height: 240");
    EXPECT_FALSE(w->IsOwner());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(w->IsActive());
    EXPECT_EQ(w->GetRect(), (WindowRect{0, 0, 0, 0}));
    EXPECT_EQ(w->GetPreviousWindowProc(), &HostProc);
    EXPECT_EQ(GetWindowProcedure(host), &Window::WindowProc);
    EXPECT_EQ(GetWindowProperty(host, Window::kPropertyName), w.get());

    Listener l;
    w->AddEventListener(&l);
    g_hostMessages.clear();
    // Zero results go on to the host's procedure; non-zero ones stop at the window.
    EXPECT_EQ(SendMessageToWindow(host, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(SendMessageToWindow(host, WM_CREATE, 0, 0), 1);
    EXPECT_EQ(g_hostMessages, (std::vector<uint32_t>{WM_DESTROY}));
    EXPECT_EQ(l.calls.size(), 2u);
    EXPECT_EQ(QuitMessages(), 0);
    w->RemoveEventListener(&l);

    w->Close();
    EXPECT_EQ(GetWindowProcedure(host), &HostProc);
    EXPECT_EQ(GetWindowProperty(host, Window::kPropertyName), nullptr);
    EXPECT_TRUE(IsNativeWindow(host));  // the host's window is not ours to destroy
    DestroyNativeWindow(host);
}

TEST_F(WindowTest, AdoptedWithoutSubclassLeavesTheHostProcedure)
{
    WindowHandle host = MakeHostWindow();
    WindowRef w(new Window);
    ASSERT_TRUE(w->CreateFromHandle(host, false));
    EXPECT_EQ(GetWindowProcedure(host), &HostProc);
    EXPECT_EQ(GetWindowProperty(host, Window::kPropertyName), nullptr);
    EXPECT_EQ(w->GetPreviousWindowProc(), nullptr);
    w->Close();
    EXPECT_EQ(GetWindowProcedure(host), &HostProc);
    DestroyNativeWindow(host);
}

TEST_F(WindowTest, FullscreenSwitchesTheStyleAndBack)
{
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(200, 100, "", 0x1F));
    const uint32_t windowed = w->GetWindowedStyle();
    w->SetPosition(5, 6);
    w->SetFullscreen(true);
    EXPECT_TRUE(w->IsFullscreen());
    EXPECT_EQ(GetWindowStyle(w->GetHandle()), 0x90000000u);
    WindowRect r;
    GetWindowRect(w->GetHandle(), r);
    EXPECT_EQ(r, (WindowRect{5, 6, 205, 106}));
    w->ToggleFullscreen();
    EXPECT_FALSE(w->IsFullscreen());
    EXPECT_EQ(GetWindowStyle(w->GetHandle()), windowed);
    w->Close();
}

TEST_F(WindowTest, FullscreenChildKeepsTheChildStyle)
{
    WindowRef parent(new Window);
    ASSERT_TRUE(parent->Create(400, 300, "", 0x01));
    WindowRef child(new Window);
    ASSERT_TRUE(child->Create(100, 100, "", 0x01, parent.get()));
    child->SetFullscreen(true);
    EXPECT_EQ(GetWindowStyle(child->GetHandle()), 0xD0000000u);
    child->Close();
    parent->Close();
}

TEST_F(WindowTest, AdoptedWindowOnlyFlipsTheFlag)
{
    WindowHandle host = MakeHostWindow();
    WindowRef w(new Window);
    ASSERT_TRUE(w->CreateFromHandle(host, false));
    w->SetFullscreen(true);
    EXPECT_TRUE(w->IsFullscreen());
    EXPECT_EQ(GetWindowStyle(host), WS_POPUP);
    TestSupport::LogCapture log;
    w->ToggleFullscreen();
    EXPECT_FALSE(w->IsFullscreen());
    EXPECT_EQ(GetWindowStyle(host), WS_POPUP);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "m_isOwner");
    EXPECT_EQ(log.records[0].message, "can only toggle fullscreen styles on isOwner windows");
    w->Close();
    DestroyNativeWindow(host);
}

TEST_F(WindowTest, CenterOnTheDesktopOrTheParent)
{
    WindowRect desktop;
    ASSERT_TRUE(GetDesktopRect(desktop));
    WindowRef w(new Window);
    ASSERT_TRUE(w->Create(200, 100, "", 0x01));
    w->CenterOnParent();
    WindowRect r;
    GetWindowRect(w->GetHandle(), r);
    EXPECT_EQ(r.left, desktop.left + (desktop.Width() - 200) / 2);
    EXPECT_EQ(r.top, desktop.top + (desktop.Height() - 100) / 2);
    EXPECT_EQ(r.Width(), 200);

    WindowRef host(new Window);
    ASSERT_TRUE(host->Create(400, 300, "", 0x01, nullptr, 100, 50));
    WindowRef child(new Window);
    ASSERT_TRUE(child->Create(100, 100, "", 0x01, host.get()));
    child->CenterOnParent();
    WindowRect parentRect, childRect;
    GetWindowRect(host->GetHandle(), parentRect);
    GetWindowRect(child->GetHandle(), childRect);
    EXPECT_EQ(childRect.left, parentRect.left + (400 - 100) / 2);
    EXPECT_EQ(childRect.top, parentRect.top + (300 - 100) / 2);
    child->SetFocus();
    child->Close();
    host->Close();
    w->Close();
}

} // namespace
