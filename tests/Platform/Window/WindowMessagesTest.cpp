#include "Platform/Window/WindowMessages.h"

#include "Platform/Window/WindowConstants.h"
#include "tests/Support/OffscreenWindows.h"
#include "tests/Support/TestNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vellamorph::Platform;

namespace {

std::vector<WindowMessage> g_seen;

int64_t SeenProc(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam)
{
    g_seen.push_back({w, message, wParam, lParam});
    return 5;
}

class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Vellamorph::TestSupport::UseOffscreenWindows());
        RegisterWindowClass({"MessagesClass", 0, &SeenProc, 0});
        window = CreateNativeWindow("MessagesClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr);
        ASSERT_NE(window, nullptr);
        Vellamorph::TestSupport::DrainMessages();
        g_seen.clear();
    }
    void TearDown() override
    {
        DestroyNativeWindow(window);
        UnregisterWindowClass("MessagesClass");
        Vellamorph::TestSupport::DrainMessages();
    }

    // Pushes an SDL event and answers the messages it turned into.
    std::vector<WindowMessage> Translate(SDL_Event e)
    {
        EXPECT_EQ(SDL_PushEvent(&e), 1);
        return Vellamorph::TestSupport::TakeMessagesFor(window);
    }

    SDL_Event WindowEvent(SDL_WindowEventID id, int32_t a = 0, int32_t b = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = GetSdlWindowId(window);
        e.window.event = id;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }

    SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = GetSdlWindowId(window);
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        return e;
    }

    WindowHandle window = nullptr;
};

TEST_F(WindowMessagesTest, PostedMessagesComeBackInOrderAndDispatch)
{
    PostMessageToWindow(window, 0x401, 1, 2);
    PostQuit(3);
    WindowMessage m;
    ASSERT_TRUE(PollMessage(m));
    EXPECT_EQ(m.message, 0x401u);
    EXPECT_EQ(DispatchMessageToWindow(m), 5);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wParam, 1u);
    EXPECT_EQ(g_seen[0].lParam, 2);
    ASSERT_TRUE(PollMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.window, nullptr);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(DispatchMessageToWindow(m), 0);
    EXPECT_FALSE(PollMessage(m));
}

TEST_F(WindowMessagesTest, WaitReturnsWhatIsQueuedWithoutWaiting)
{
    PostMessageToWindow(window, 0x402, 0, 0);
    WindowMessage m;
    ASSERT_TRUE(WaitForMessage(m, 1000));
    EXPECT_EQ(m.message, 0x402u);
    EXPECT_FALSE(WaitForMessage(m, 1));
}

TEST_F(WindowMessagesTest, ClearDropsEverything)
{
    PostQuit(0);
    ClearMessages();
    WindowMessage m;
    EXPECT_FALSE(PollMessage(m));
}

struct WindowEventCase {
    const char* name;
    SDL_WindowEventID event;
    uint32_t message;
    uint64_t wParam;
};

class WindowEventTest : public WindowMessagesTest, public ::testing::WithParamInterface<WindowEventCase> {};

TEST_P(WindowEventTest, BecomesTheWindowMessage)
{
    const auto& c = GetParam();
    auto out = Translate(WindowEvent(c.event, 64, 48));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, c.message);
    EXPECT_EQ(out[0].wParam, c.wParam);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WindowEventTest,
    ::testing::Values(WindowEventCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED, WM_SIZE, SIZE_MINIMIZED},
                      WindowEventCase{"Maximised", SDL_WINDOWEVENT_MAXIMIZED, WM_SIZE, SIZE_MAXIMIZED},
                      WindowEventCase{"Restored", SDL_WINDOWEVENT_RESTORED, WM_SIZE, SIZE_RESTORED},
                      WindowEventCase{"Resized", SDL_WINDOWEVENT_SIZE_CHANGED, WM_SIZE, SIZE_RESTORED},
                      WindowEventCase{"FocusGained", SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATEAPP, 1},
                      WindowEventCase{"FocusLost", SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATEAPP, 0},
                      WindowEventCase{"Close", SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0}),
    Vellamorph::TestSupport::NameFromLabel());

TEST_F(WindowMessagesTest, SizeChangeCarriesTheNewSize)
{
    auto out = Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].lParam, PackWords(800, 600));
}

TEST_F(WindowMessagesTest, EventsOfUnknownWindowsAreDropped)
{
    SDL_Event e = WindowEvent(SDL_WINDOWEVENT_CLOSE);
    e.window.windowID = 999999;
    SDL_PushEvent(&e);
    WindowMessage m;
    EXPECT_FALSE(PollMessage(m));
}

TEST_F(WindowMessagesTest, KeysBecomeKeyMessagesWithVirtualKeyCodes)
{
    auto down = Translate(KeyEvent(SDL_KEYDOWN, SDLK_q, KMOD_NONE));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, WM_KEYDOWN);
    EXPECT_EQ(down[0].wParam, uint64_t('Q'));
    EXPECT_EQ(down[0].lParam & 0xFFFF, 1);
    auto up = Translate(KeyEvent(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WM_KEYUP);
    EXPECT_EQ(up[0].wParam, VK_ESCAPE);
    auto altEnter = Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    ASSERT_EQ(altEnter.size(), 1u);
    EXPECT_EQ(altEnter[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(altEnter[0].wParam, VK_RETURN);
    EXPECT_TRUE(Translate(KeyEvent(SDL_KEYDOWN, SDLK_APPLICATION, KMOD_NONE)).empty());
}

TEST_F(WindowMessagesTest, MouseButtonsMoveAndWheel)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = GetSdlWindowId(window);
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 12;
    e.button.y = 34;
    auto down = Translate(e);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(down[0].lParam, PackWords(12, 34));

    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = GetSdlWindowId(window);
    e.motion.x = 5;
    e.motion.y = 6;
    auto move = Translate(e);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(move[0].lParam, PackWords(5, 6));

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = GetSdlWindowId(window);
    e.wheel.y = -1;
    auto wheel = Translate(e);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].message, WM_MOUSEWHEEL);
    EXPECT_EQ(int16_t(wheel[0].wParam >> 16), -WHEEL_DELTA);
}

TEST(PackWords, KeepsSignedWords)
{
    EXPECT_EQ(PackWords(1, 2), 0x00020001);
    EXPECT_EQ(PackWords(-1, 0), 0x0000FFFF);
    EXPECT_EQ(int16_t(PackWords(3, -2) >> 16), -2);
}

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint32_t vk;
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, MapsSdlKeys) { EXPECT_EQ(VirtualKeyFromSdl(GetParam().key), GetParam().vk); }

INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeyTest,
                         ::testing::Values(KeyCase{"LetterA", SDLK_a, 'A'}, KeyCase{"LetterZ", SDLK_z, 'Z'},
                                           KeyCase{"Digit5", SDLK_5, '5'}, KeyCase{"F1", SDLK_F1, VK_F1},
                                           KeyCase{"F4", SDLK_F4, VK_F4}, KeyCase{"F24", SDLK_F24, VK_F24},
                                           KeyCase{"Escape", SDLK_ESCAPE, VK_ESCAPE},
                                           KeyCase{"Return", SDLK_RETURN, VK_RETURN},
                                           KeyCase{"RightControl", SDLK_RCTRL, VK_CONTROL},
                                           KeyCase{"Numpad7", SDLK_KP_7, VK_NUMPAD0 + 7},
                                           KeyCase{"Numpad0", SDLK_KP_0, VK_NUMPAD0},
                                           KeyCase{"Slash", SDLK_SLASH, VK_OEM_2},
                                           KeyCase{"Unknown", SDLK_APPLICATION, 0}),
                         Vellamorph::TestSupport::NameFromLabel());

} // namespace
