// The message-loop side of the window layer: peeking, blocking fetch, hot keys, the
// minimised state, the cursor count, modifier keys and display modes.
#include "Platform/Window/InputState.h"
#include "Platform/Window/WindowMonitor.h"
#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TestNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph::Platform;

namespace {

int64_t QuietProc(WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Vellamorph::TestSupport::UseOffscreenWindows());
        RegisterWindowClass({"LoopClass", 0, &QuietProc, 0});
        window = CreateNativeWindow("LoopClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr);
        ASSERT_NE(window, nullptr);
        Vellamorph::TestSupport::DrainMessages();
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        UnregisterHotKey(window, 0xD000);
        DestroyNativeWindow(window);
        UnregisterWindowClass("LoopClass");
        Vellamorph::TestSupport::DrainMessages();
        SDL_SetModState(KMOD_NONE);
    }

    // Pushes a key press and answers the messages it turned into.
    std::vector<WindowMessage> Press(SDL_Keycode key, Uint16 mod)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = GetSdlWindowId(window);
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        EXPECT_EQ(SDL_PushEvent(&e), 1);
        return Vellamorph::TestSupport::TakeMessagesFor(window);
    }

    WindowHandle window = nullptr;
};

TEST_F(MessageLoopTest, PeekWithoutRemovingLeavesTheMessageQueued)
{
    PostMessageToWindow(window, 0x401, 7, 8);
    WindowMessage m;
    ASSERT_TRUE(PeekWindowMessage(m, false));
    EXPECT_EQ(m.message, 0x401u);
    ASSERT_TRUE(PeekWindowMessage(m, true));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekWindowMessage(m, true));
}

TEST_F(MessageLoopTest, GetAnswersFalseOnlyForTheQuitMessage)
{
    PostMessageToWindow(window, 0x402, 0, 0);
    PostQuit(4);
    WindowMessage m;
    EXPECT_TRUE(GetWindowMessage(m));
    EXPECT_EQ(m.message, 0x402u);
    EXPECT_FALSE(GetWindowMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 4u);
}

TEST_F(MessageLoopTest, AltEnterHotKeyReplacesTheKeyMessage)
{
    ASSERT_TRUE(RegisterHotKey(window, 0xD000, MOD_ALT, VK_RETURN));
    const auto hot = Press(SDLK_RETURN, KMOD_LALT);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].message, WM_HOTKEY);
    EXPECT_EQ(hot[0].wParam, 0xD000u);
    EXPECT_EQ(hot[0].lParam, PackWords(MOD_ALT, VK_RETURN));

    // Enter alone, or with another modifier, stays a key.
    const auto plain = Press(SDLK_RETURN, KMOD_NONE);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].message, WM_KEYDOWN);
    const auto ctrlAlt = Press(SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);
    ASSERT_EQ(ctrlAlt.size(), 1u);
    EXPECT_EQ(ctrlAlt[0].message, WM_SYSKEYDOWN);

    ASSERT_TRUE(UnregisterHotKey(window, 0xD000));
    const auto after = Press(SDLK_RETURN, KMOD_LALT);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].message, WM_SYSKEYDOWN);
    EXPECT_FALSE(UnregisterHotKey(window, 0xD000));
}

TEST_F(MessageLoopTest, HotKeyCombinationBelongsToItsFirstOwner)
{
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_ALT, VK_RETURN));
    ASSERT_TRUE(RegisterHotKey(window, 0xD000, MOD_ALT, VK_RETURN));
    EXPECT_FALSE(RegisterHotKey(window, 0xD001, MOD_ALT, VK_RETURN));
    EXPECT_FALSE(RegisterHotKey(window, 0xD000, MOD_CONTROL, 'Q'));
}

TEST_F(MessageLoopTest, MinimisedStateFollowsShowAndTheWindowManager)
{
    EXPECT_FALSE(IsWindowMinimized(window));
    ASSERT_TRUE(ShowNativeWindow(window, SW_MINIMIZE));
    EXPECT_TRUE(IsWindowMinimized(window));
    ASSERT_TRUE(ShowNativeWindow(window, SW_RESTORE));
    EXPECT_FALSE(IsWindowMinimized(window));

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = GetSdlWindowId(window);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Vellamorph::TestSupport::DrainMessages();
    EXPECT_TRUE(IsWindowMinimized(window));
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Vellamorph::TestSupport::DrainMessages();
    EXPECT_FALSE(IsWindowMinimized(window));
    EXPECT_FALSE(IsWindowMinimized(nullptr));
}

TEST_F(MessageLoopTest, CursorShowsWhileTheCountIsNotNegativeAndAShapeIsSet)
{
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_FALSE(IsCursorShown());
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_TRUE(IsCursorShown());
    SetArrowCursor(false);
    EXPECT_FALSE(IsCursorShown());
    SetArrowCursor(true);
    EXPECT_TRUE(IsCursorShown());
}

struct ModifierCase {
    const char* name;
    SDL_Keymod mod;
    bool shift;
    bool control;
    bool alt;
};

class ModifierKeys : public MessageLoopTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(ModifierKeys, HighBitFollowsTheModifierState)
{
    const ModifierCase& c = GetParam();
    SDL_SetModState(c.mod);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) < 0, c.shift);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) < 0, c.control);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU) < 0, c.alt);
    EXPECT_EQ(GetAsyncKeyState(VK_F4), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ModifierKeys,
    ::testing::Values(ModifierCase{"None", KMOD_NONE, false, false, false},
                      ModifierCase{"LeftShift", KMOD_LSHIFT, true, false, false},
                      ModifierCase{"RightControl", KMOD_RCTRL, false, true, false},
                      ModifierCase{"LeftAlt", KMOD_LALT, false, false, true},
                      ModifierCase{"ControlAltShift", SDL_Keymod(KMOD_LCTRL | KMOD_RALT | KMOD_RSHIFT), true, true,
                                   true},
                      ModifierCase{"CapsLockOnly", KMOD_CAPS, false, false, false}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(MessageLoopTest, WindowMonitorHoldsTheWindowCentreElseThePrimary)
{
    // Two monitors side by side; the window is 64 x 48 at 0,0 of the first.
    SetSimulatedMonitors({MonitorDesc{{0, 0, 1920, 1080}, 1920, 1080}, MonitorDesc{{1920, 0, 3840, 1080}, 1280, 720}});
    EXPECT_EQ(MonitorFromWindow(window), 0);
    ASSERT_TRUE(MoveNativeWindow(window, 2000, 100, 64, 48));
    EXPECT_EQ(MonitorFromWindow(window), 1);
    ASSERT_TRUE(MoveNativeWindow(window, 5000, 100, 64, 48));
    EXPECT_EQ(MonitorFromWindow(window), 0);
    EXPECT_EQ(MonitorFromWindow(nullptr), 0);
    SetSimulatedMonitors({});
    EXPECT_EQ(MonitorFromWindow(window), kNoMonitor);
    ClearSimulatedMonitors();
}

} // namespace
