#include "Platform/Window/NativeWindow.h"

#include "Platform/Window/WindowConstants.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph::Platform;

namespace {

struct Received {
    WindowHandle window;
    uint32_t message;
};
std::vector<Received> g_received;
int64_t g_answer = 0;

int64_t RecordingProc(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam)
{
    g_received.push_back({w, message});
    if (g_answer)
        return g_answer;
    return DefaultWindowProcedure(w, message, wParam, lParam);
}

int64_t OtherProc(WindowHandle, uint32_t, uint64_t, int64_t) { return 7; }

// Destroys its own window again while it is being destroyed.
int64_t ReentrantProc(WindowHandle w, uint32_t message, uint64_t, int64_t)
{
    if (message == WM_DESTROY) {
        EXPECT_FALSE(DestroyNativeWindow(w));
    }
    return 0;
}

class NativeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Vellamorph::TestSupport::UseOffscreenWindows());
        g_received.clear();
        g_answer = 0;
        ASSERT_TRUE(RegisterWindowClass({"TestClass", 0, &RecordingProc, 0}));
    }
    void TearDown() override
    {
        UnregisterWindowClass("TestClass");
        Vellamorph::TestSupport::DrainMessages();
    }
};

TEST_F(NativeWindowTest, ClassRegistrationRefusesBadAndDuplicateNames)
{
    EXPECT_FALSE(RegisterWindowClass({"TestClass", 0, &RecordingProc, 0}));
    EXPECT_FALSE(RegisterWindowClass({"", 0, &RecordingProc, 0}));
    EXPECT_FALSE(RegisterWindowClass({"NoProc", 0, nullptr, 0}));
    EXPECT_TRUE(IsWindowClassRegistered("TestClass"));
    EXPECT_TRUE(UnregisterWindowClass("TestClass"));
    EXPECT_FALSE(IsWindowClassRegistered("TestClass"));
    EXPECT_FALSE(UnregisterWindowClass("TestClass"));
    EXPECT_TRUE(RegisterWindowClass({"TestClass", 0, &RecordingProc, 0}));
}

TEST_F(NativeWindowTest, CreateSendsCreateAndKeepsTheOuterRectangle)
{
    WindowHandle w = CreateNativeWindow("TestClass", "title", WS_POPUP, 10, 20, 300, 200, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_CREATE);
    EXPECT_EQ(g_received[0].window, w);
    WindowRect r;
    ASSERT_TRUE(GetWindowRect(w, r));
    EXPECT_EQ(r, (WindowRect{10, 20, 310, 220}));
    EXPECT_EQ(GetWindowStyle(w), WS_POPUP);
    EXPECT_NE(GetSdlWindowId(w), 0u);
    EXPECT_EQ(FindWindowBySdlId(GetSdlWindowId(w)), w);
    EXPECT_TRUE(DestroyNativeWindow(w));
}

TEST_F(NativeWindowTest, CreateFailsForUnknownClassOrOrphanChild)
{
    EXPECT_EQ(CreateNativeWindow("NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);
    EXPECT_EQ(CreateNativeWindow("TestClass", "", WS_CHILD, 0, 0, 10, 10, nullptr), nullptr);
    WindowHandle parent = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    ASSERT_NE(parent, nullptr);
    DestroyNativeWindow(parent);
    EXPECT_EQ(CreateNativeWindow("TestClass", "", WS_CHILD, 0, 0, 10, 10, parent), nullptr);
}

TEST_F(NativeWindowTest, HostileSizesStillMakeAWindow)
{
    WindowHandle w = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, -5, 1 << 30, nullptr);
    ASSERT_NE(w, nullptr);
    DestroyNativeWindow(w);
}

struct AdjustCase {
    const char* name;
    uint32_t style;
    WindowRect expected;
};

class AdjustRectTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustRectTest, EnlargesTheClientRectangleByTheFrame)
{
    EXPECT_EQ(AdjustRectForStyle({0, 0, 640, 480}, GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, AdjustRectTest,
    ::testing::Values(AdjustCase{"Popup", WS_POPUP | WS_VISIBLE, {0, 0, 640, 480}},
                      AdjustCase{"Caption", WS_POPUP | WS_CAPTION, {-3, -26, 643, 483}},
                      AdjustCase{"CaptionSizing", WS_POPUP | WS_CAPTION | WS_THICKFRAME, {-8, -31, 648, 488}},
                      AdjustCase{"SizingOnly", WS_POPUP | WS_THICKFRAME, {-8, -8, 648, 488}}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(NativeWindowTest, PropertiesAreKeptByName)
{
    WindowHandle w = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    int a = 0, b = 0;
    EXPECT_TRUE(SetWindowProperty(w, "A", &a));
    EXPECT_TRUE(SetWindowProperty(w, "B", &b));
    EXPECT_EQ(GetWindowProperty(w, "A"), &a);
    EXPECT_EQ(RemoveWindowProperty(w, "A"), &a);
    EXPECT_EQ(GetWindowProperty(w, "A"), nullptr);
    EXPECT_EQ(RemoveWindowProperty(w, "A"), nullptr);
    EXPECT_EQ(GetWindowProperty(w, "B"), &b);
    DestroyNativeWindow(w);
    EXPECT_EQ(GetWindowProperty(w, "B"), nullptr);
    EXPECT_FALSE(SetWindowProperty(w, "B", &b));
}

TEST_F(NativeWindowTest, ProcedureCanBeReplacedAndRestored)
{
    WindowHandle w = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    EXPECT_EQ(SetWindowProcedure(w, nullptr), nullptr);
    EXPECT_EQ(GetWindowProcedure(w), &RecordingProc);
    EXPECT_EQ(SetWindowProcedure(w, &OtherProc), &RecordingProc);
    EXPECT_EQ(SendMessageToWindow(w, 0x400, 0, 0), 7);
    EXPECT_EQ(SetWindowProcedure(w, &RecordingProc), &OtherProc);
    DestroyNativeWindow(w);
}

TEST_F(NativeWindowTest, DestroySendsDestroyToTheWindowAndItsChildren)
{
    WindowHandle parent = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, 100, 100, nullptr);
    WindowHandle child = CreateNativeWindow("TestClass", "", WS_CHILD, 5, 5, 10, 10, parent);
    ASSERT_NE(child, nullptr);
    WindowRect r;
    ASSERT_TRUE(GetWindowRect(child, r));
    EXPECT_EQ(r, (WindowRect{5, 5, 15, 15}));
    g_received.clear();
    EXPECT_TRUE(DestroyNativeWindow(parent));
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].window, parent);
    EXPECT_EQ(g_received[0].message, WM_DESTROY);
    EXPECT_EQ(g_received[1].window, child);
    EXPECT_FALSE(IsNativeWindow(parent));
    EXPECT_FALSE(IsNativeWindow(child));
    EXPECT_FALSE(DestroyNativeWindow(parent));
    EXPECT_EQ(SendMessageToWindow(parent, WM_CREATE, 0, 0), 0);
    EXPECT_FALSE(GetWindowRect(parent, r));
}

TEST_F(NativeWindowTest, DestroyingFromInsideDestroyIsRefused)
{
    ASSERT_TRUE(RegisterWindowClass({"Reentrant", 0, &ReentrantProc, 0}));
    WindowHandle w = CreateNativeWindow("Reentrant", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    EXPECT_TRUE(DestroyNativeWindow(w));
    EXPECT_FALSE(IsNativeWindow(w));
    UnregisterWindowClass("Reentrant");
}

TEST_F(NativeWindowTest, CloseGoesToDefaultWhichDestroys)
{
    WindowHandle w = CreateNativeWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    SendMessageToWindow(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsNativeWindow(w));
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[1].message, WM_CLOSE);
    EXPECT_EQ(g_received[2].message, WM_DESTROY);
}

TEST_F(NativeWindowTest, StyleMoveAndShow)
{
    WindowHandle w = CreateNativeWindow("TestClass", "", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr);
    EXPECT_TRUE(ShowNativeWindow(w, SW_SHOWDEFAULT));
    EXPECT_EQ(GetWindowStyle(w), WS_POPUP | WS_CAPTION | WS_VISIBLE);
    EXPECT_TRUE(SetWindowStyle(w, WS_POPUP | WS_VISIBLE));
    EXPECT_TRUE(MoveNativeWindow(w, 3, 4, 50, 60));
    WindowRect r;
    GetWindowRect(w, r);
    EXPECT_EQ(r, (WindowRect{3, 4, 53, 64}));
    EXPECT_TRUE(ShowNativeWindow(w, SW_HIDE));
    EXPECT_EQ(GetWindowStyle(w), WS_POPUP);
    EXPECT_TRUE(BringWindowToFront(w));
    EXPECT_TRUE(SetKeyboardFocus(w));
    DestroyNativeWindow(w);
    EXPECT_FALSE(SetWindowStyle(w, 0));
    EXPECT_FALSE(MoveNativeWindow(w, 0, 0, 1, 1));
    EXPECT_FALSE(ShowNativeWindow(w, SW_SHOW));
}

TEST_F(NativeWindowTest, DesktopIsTheFirstDisplay)
{
    WindowRect desktop;
    ASSERT_TRUE(GetDesktopRect(desktop));
    EXPECT_GT(desktop.Width(), 0);
    EXPECT_GT(desktop.Height(), 0);
}

} // namespace
